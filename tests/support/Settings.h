// The application settings of earlier installations, and INI files as maps.
#pragma once

#include "tests/support/Machine.h"

#include <map>

// "Section/Key" to the text after the equals sign.
using IniMap = std::map<std::string, std::string>;

// Neither goes through Windows' INI functions. A missing file reads as empty.
IniMap ReadIni(const std::string& path);
void PutIni(const std::string& path, const IniMap& values);

// base, with more added or put over it.
IniMap With(IniMap base, const IniMap& more);
// A line for each expected value that the file lacks or has otherwise; none when all have arrived.
Lines MissingFrom(const std::string& path, const IniMap& expected);

// Every key of a layout, with a value that no other key, user or default has. The 10.x ones hold the 9.x values.
IniMap UserSettings9x(const std::string& user);
IniMap UserSettings10x(const std::string& user);
IniMap ItSettings9x();
IniMap ItSettings10x();
// The values of ItSettings9x that a 10.x file holds too, in its section or in the one given.
IniMap ItSettingsCarried(const char* section = "CHICKEN_BITS");

// folder is kSettingsFolder or kSavedSettingsFolder.
std::string UserSettingsPath(const Machine& machine, const std::string& user, const char* folder = kSettingsFolder);
std::string ItSettingsPath(const Machine& machine, const char* folder = kSettingsFolder);

// The users' files and the administrator's. 9.x files in the live folders get the "version.ini" of a downgrade.
void PutSettings9x(const Machine& machine, const Lines& users, const char* folder = kSavedSettingsFolder);
void PutSettings10x(const Machine& machine, const Lines& users, const char* folder = kSavedSettingsFolder);
void PutInstalledVersion(const std::string& version);

// What an installer does between two runs: renames that folder for everyone who has it.
void RenameSettingsFolders(const Machine& machine, const char* from, const char* to);

constexpr char kSavedTree[] = R"(SOFTWARE\Orvik\Wireless.sav)";
// Saves single-sign-on policies in kSavedTree, and answers what they become in the administrator's file.
IniMap PutSavedSsoPolicies();

template <>
struct doctest::StringMaker<IniMap>
{
    static String convert(const IniMap& values)
    {
        std::string text;
        for (const auto& [name, value] : values)
            text += name + '=' + value + ' ';
        return text.c_str();
    }
};
