// Profile stores of the 9.0 generation, and their content.
#pragma once

#include "standins/StoreContent.h"
#include "tests/support/Machine.h"

using standin::StoreContent;

// Profiles of several kinds of security, with secrets that name the user, and something in every list. Only what a
// 9.0 store can hold is set.
StoreContent SampleUserStore(const std::string& user, size_t profileCount = 3);
// One profile for each of the three lists.
StoreContent SampleAdministratorStore();

// What a user's store is to be in the profile manager, and what it is to be when it has come back down.
StoreContent AsMigrated(StoreContent content);
StoreContent AsDowngraded(StoreContent content);

// These write as the 9.0 product would, without the help of this program's store code.
void Write90UserStore(const std::string& path, const std::string& userText, const StoreContent& content);
void Write90AdministratorStore(const std::string& path, const StoreContent& content);

// Nothing when there is no such store at path. The folder is left as it is.
std::optional<StoreContent> Read90UserStore(const std::string& path, const std::string& userText);
std::optional<StoreContent> Read90AdministratorStore(const std::string& path);

// A file in a user's live or saved profile folder.
std::string LiveStore(const Machine& machine, const std::string& user, const char* file = kProfileDbFile);
std::string SavedStore(const Machine& machine, const std::string& user, const char* file = kProfileDbFile);

// What the installer does before it starts the program: each user's folder of that name gets its ".sav" name. Where
// that is taken, the files move over.
void SaveFolders(const Machine& machine, const std::string& folder);

// How many of each thing it holds; no secret.
std::string Describe(const StoreContent& content);

template <>
struct doctest::StringMaker<StoreContent>
{
    static String convert(const StoreContent& content) { return Describe(content).c_str(); }
};
