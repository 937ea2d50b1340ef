// The files of the generations before 9.0.
#pragma once

#include "tests/support/Machine.h"

#include <map>

// A "*.profile" file in the making. It starts as a valid profile of an open network.
struct LegacyProfile
{
    explicit LegacyProfile(const std::string& name);

    // Sets a key to a value that is bound to this profile, given as hex digits.
    LegacyProfile& Bind(const std::string& key, const std::string& hex);
    LegacyProfile& Set(const std::map<std::string, std::string>& values);
    void Write(const std::string& path) const;

    std::map<std::string, std::string> keys;
};

// The profile password of every LegacyProfile.
constexpr char kLegacyPassword[] = "pw";

// A file in the user's legacy folder; without a name, the folder.
std::string LegacyFile(const Machine& machine, const std::string& user, const std::string& name = "");

// Writes "PreferredProfile.lst". count stands in for the number of names.
void WriteLegacyList(const Machine& machine, const std::string& user, const Lines& names,
                     std::optional<int> count = std::nullopt);

// A profile file for each name, their list in that order, and the first as the last applied one. "All Users" gets
// a pre-logon profile and then persistent ones.
void WriteLegacyFolder(const Machine& machine, const std::string& user, const Lines& names);
