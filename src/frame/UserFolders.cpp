#include "frame/UserFolders.h"

#include "frame/LogFile.h"
#include "frame/OsVersion.h"
#include "frame/ProductNames.h"
#include "platform/Path.h"

UserFolderWalk::UserFolderWalk() : m_root(ProfilesFolder()), m_listing(ListFolder(m_root)) {}

std::string UserFolderWalk::SearchPath() const
{
    return JoinPath(m_root, "*");
}

std::vector<std::string> UserFolderWalk::Users() const
{
    std::vector<std::string> users;
    for (const FolderEntry& entry : Entries())
    {
        if (entry.IsSubfolder())
            users.push_back(entry.name);
    }
    return users;
}

std::string UserAppDataFolder(const std::string& user, const std::string& oldLeaf)
{
    if (!IsOsVersion(OSV_VISTA_OR_LATER))
        return JoinPath(ProfilesFolder(), user, oldLeaf);
    return user == kAllUsers ? CommonAppDataFolder() : JoinPath(ProfilesFolder(), user, kRoamingAppData);
}

bool MayWorkIn(CLogFile* log, const std::string& folder)
{
    if (MayChangeFolder(folder))
        return true;
    Log(log, "\t<FAILED> The folder %s is skipped and kept as it is: %s.", folder.c_str(),
        PathFits(folder) ? "there is a link in it or on the way to it, or it cannot be examined"
                         : "its path does not fit");
    return false;
}
