// Backup, restore and removal of the current manager's kind of profiles. A fault can hit before each file, which
// leaves the work half done.
#include "standins/WlanStore/WindowsStore.h"

#include "frame/ResultCodes.h"
#include "platform/File.h"
#include "sdk/WlanStore.h"
#include "standins/WlanStore/Manager.h"

namespace
{

std::string StoreFolder()
{
    std::string folder = standin::WindowsStoreFolder(standin::g_manager->servesCpProfiles);
    standin::CreateFolders(folder);
    return folder;
}

template <class Action>
uint32_t ForEachProfile(const char* call, const std::string& folder, Action action)
{
    const FolderListing listing = ListFolder(folder, "*.xml");
    if (standin::Fails(call) || !listing.Complete())
        return RESULT_DATABASE_LOCKED;
    for (const FolderEntry& entry : listing.entries)
    {
        if (standin::Fails(call) || !action(JoinPath(folder, entry.name)))
            return RESULT_DATABASE_LOCKED;
    }
    return RESULT_OK;
}

uint32_t CopyProfiles(const char* call, const std::string& from, const std::string& to)
{
    return ForEachProfile(call, from, [&](const std::string& path) {
        const std::optional<std::string> xml = standin::Load(path);
        return xml && standin::Store(JoinPath(to, LeafName(path)), *xml);
    });
}

} // namespace

uint32_t BackUpProfileDataBase(const char* folder)
{
    return standin::g_manager ? CopyProfiles("WlanStore.BackUpProfileDataBase", StoreFolder(), folder) : RESULT_FAILED;
}

uint32_t RestoreProfileDataBase(const char* folder)
{
    return standin::g_manager ? CopyProfiles("WlanStore.RestoreProfileDataBase", folder, StoreFolder()) : RESULT_FAILED;
}

uint32_t RemoveProfileDataBase()
{
    if (!standin::g_manager)
        return RESULT_FAILED;
    return ForEachProfile("WlanStore.RemoveProfileDataBase", StoreFolder(),
                          [](const std::string& path) { return DeleteFileA(path.c_str()); });
}
