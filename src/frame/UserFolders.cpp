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

namespace
{

// Where a profile folder keeps its application data.
std::string AppDataWithin(const std::string& oldLeaf)
{
    return IsOsVersion(OSV_VISTA_OR_LATER) ? kRoamingAppData : oldLeaf;
}

} // namespace

bool UserFolderWalk::IsUser(const FolderEntry& entry)
{
    return entry.IsSubfolder() && (!entry.IsLink() || EqualsIgnoreCase(entry.name, kAllUsers));
}

std::vector<std::string> UserFolderWalk::Users() const
{
    std::vector<std::string> users;
    for (const FolderEntry& entry : Entries())
    {
        if (IsUser(entry))
            users.push_back(entry.name);
    }
    return users;
}

bool UserFolderWalk::NoteUnnamedUsers(CLogFile* log, const std::string& oldLeaf) const
{
    const std::string ownData = JoinPath(AppDataWithin(oldLeaf), kProductFolder);
    bool noneHoldsData = true;
    for (const UnnamedEntry& entry : m_listing.unnamed)
    {
        const bool holdsData = ExistsBelow(m_root, entry, ownData) || ExistsBelow(m_root, entry, kSavedProfilesFolder);
        if (!entry.IsFolder() || !holdsData)
            continue;
        Log(log, "\t<FAILED> The profile folder %s is skipped and kept as it is: its name cannot be used in a path.",
            JoinPath(m_root, entry.Shown()).c_str());
        noneHoldsData = false;
    }
    return noneHoldsData;
}

std::string UserAppDataFolder(const std::string& user, const std::string& oldLeaf)
{
    if (IsOsVersion(OSV_VISTA_OR_LATER) && user == kAllUsers)
        return CommonAppDataFolder();
    return JoinPath(ProfilesFolder(), user, AppDataWithin(oldLeaf));
}

bool MayWorkIn(CLogFile* log, const std::string& folder)
{
    if (MayChangeFolder(folder))
        return true;
    if (!PathFits(folder))
        Log(log, "\t<FAILED> The folder %s is skipped and kept as it is: its path does not fit.", folder.c_str());
    else if (GetLastError() == kErrorTooManyEntries)
        Log(log,
            "\t<FAILED> The folder %s is skipped and kept as it is: it holds more entries than any folder of the "
            "product.",
            folder.c_str());
    else if (IsMissing(folder))
        Log(log, "\tThe folder %s is passed over: there is a link on the way to it.", folder.c_str());
    else
        Log(log,
            "\t<FAILED> The folder %s is skipped and kept as it is: there is a link in it or on the way to it, "
            "or it cannot be examined.",
            folder.c_str());
    return false;
}
