// The product's data folders, and its records of them in the registry.
#pragma once

#include <string>

// The value of a user's folder record that names the user's data folder.
constexpr char kFolderPathValue[] = "Path";

// Built for one question. A path that cannot be found is empty; nothing is logged.
class CStorageFolders
{
public:
    // The user (or computer) and the domain; null is the empty text.
    explicit CStorageFolders(const char* name = nullptr, const char* group = nullptr);

    // The machine-wide folder, ending in a backslash, and what lies in it.
    std::string GetBasePath();
    std::string GetProfilesFolder();
    std::string GetSettingsFolder();
    std::string GetItProfileDbFile();
    std::string GetProfileDbFile();
    std::string GetSharedBackupDbFile();
    std::string GetItSettingsFile();
    std::string GetItToolFile();

    // The user's folder, ending in a backslash, and what lies in it. A named user's is read from the folder record.
    // Without a name it is the running user's, which is created and recorded.
    std::string GetUserPath();
    std::string GetUserProfilesFolder();
    std::string GetUserSettingsFolder();
    std::string GetUserProfileDbFile();
    std::string GetUserSettingsFile();

    // The named user's folder by its place in the profile folder, without the record. Empty when it does not fit.
    std::string GetUserWirelessFolder() const;

    // The user's cached identity. It is only ever written into a record that exists.
    bool SetInfo(const std::string& value) const;
    bool GetInfo(std::string& out) const;

    // The machine's cached identity. It is read from the first record that has one, whatever its name.
    bool SetMachineInfo(const std::string& value) const;
    bool GetMachineInfo(std::string& out) const;

private:
    std::string UserRecordKey() const;
    bool FindUserPath();
    bool FindRunningUserPath();

    std::string m_name;
    std::string m_group;
    std::string m_userPath;
    std::string m_basePath;
};

// DOMAIN\user of the running account; empty when Windows cannot answer.
std::string RunningAccountName();

// Beside PathExists, CreateFolderIfMissing and CreateFolderPath of platform/File.h:

// Creates every level that ends before a backslash. False when one of them is a file or cannot be created.
bool CreateFolderChain(const std::string& path);
// Neither follows a link.
void DeleteFolderContents(const std::string& path);
void DeleteFolderTree(const std::string& path, bool keepRoot);

// 0 for null.
size_t TextLength(const char* text);
// Creates or replaces the file; a failure is not reported.
void WriteTextFile(const char* path, const char* text);
