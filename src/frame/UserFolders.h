// The folders of the machine's users, as the conversions walk them.
#pragma once

#include "platform/File.h"

#include <string>

class CLogFile;

// From Windows 6.0 on, where a profile folder keeps its application data.
constexpr char kRoamingAppData[] = R"(\AppData\Roaming)";
// Before that, its English name, for when Windows cannot say what it is called.
constexpr char kOldAppData[] = "Application Data";

// The folder of user profiles, listed once.
class UserFolderWalk
{
public:
    UserFolderWalk();

    // Empty when Windows cannot name it.
    const std::string& Root() const { return m_root; }
    // False when it cannot be listed; Error is then the reason, and also the thread's last error.
    bool Started() const { return m_listing.Started(); }
    DWORD Error() const { return m_listing.error; }
    std::string SearchPath() const;

    // Everything in it that has a name, for the walks that log a line about "." and ".." and about files too.
    const std::vector<FolderEntry>& Entries() const { return m_listing.entries; }
    // Whether an entry is a user's profile folder. A link is passed over, but for "All Users", whose data is reached
    // through the common application-data folder: the others ("Default User") lead to folders that are walked anyway.
    static bool IsUser(const FolderEntry& entry);
    // The names of the entries that are users, "All Users" among them.
    std::vector<std::string> Users() const;

    // The profile folders that are passed over because their names cannot be used in a path (see UnnamedEntry).
    // False, with a "<FAILED>" line for each, when any of them holds the product's data. oldLeaf is as for
    // UserAppDataFolder.
    bool NoteUnnamedUsers(CLogFile* log, const std::string& oldLeaf) const;

private:
    std::string m_root;
    FolderListing m_listing;
};

// The application-data folder of the profile folder of that name. Before Windows 6.0 it is the folder oldLeaf in
// the profile folder, a name that depends on Windows' language. From 6.0 on it is kRoamingAppData there, and for
// "All Users" the common application-data folder.
std::string UserAppDataFolder(const std::string& user, const std::string& oldLeaf);

// False, with a line in the log, for a folder that is to be skipped because MayChangeFolder refuses it. The line says
// "<FAILED>" unless there is nothing at that path: a link on the way to a folder that does not exist hides nothing.
bool MayWorkIn(CLogFile* log, const std::string& folder);
