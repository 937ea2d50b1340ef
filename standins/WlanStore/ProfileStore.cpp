// The profile manager library: its stores and its sessions. A change is in the file when its call returns.
#include "frame/ResultCodes.h"
#include "platform/File.h"
#include "standins/StandIn.h"
#include "standins/StoreContent.h"
#include "standins/WlanStore/ExportReader.h"
#include "standins/WlanStore/Manager.h"

#include <cstring>
#include <utility>

using standin::Fails;
using standin::g_manager;
using standin::StoreContent;

namespace
{

std::optional<StoreContent> ReadOrBegin(const std::string& path)
{
    return PathExists(path) ? StoreContent::Read(path) : StoreContent();
}

// The session: the file that it was opened on, or the store of the current manager that its scope names. Most
// sessions on a manager's store only write, so that store is read when the session is first asked about it.
struct Session
{
    std::optional<std::string> unread;
    std::optional<StoreContent> content;
};
std::optional<Session> g_session;

// What the session has read; null without a session, or when its store cannot be read.
const StoreContent* SessionContent()
{
    if (!g_session)
        return nullptr;
    if (g_session->unread)
        g_session->content = ReadOrBegin(*std::exchange(g_session->unread, std::nullopt));
    return g_session->content ? &*g_session->content : nullptr;
}

template <class Edit>
Result Change(const char* call, Edit edit, bool ofAdministrator = false)
{
    if (!g_manager || Fails(call))
        return RESULT_FAILED;
    const std::string& path = ofAdministrator ? g_manager->administratorStore : g_manager->userStore;
    std::optional<StoreContent> content = ReadOrBegin(path);
    if (!content)
        return RESULT_DATABASE_LOCKED;
    const Result result = edit(*content);
    return Failed(result) || content->Write(path) ? result : RESULT_DATABASE_LOCKED;
}

template <class Edit>
Result ChangeInSession(const char* call, Edit edit, bool ofAdministrator = false)
{
    return g_session ? Change(call, edit, ofAdministrator) : RESULT_FAILED;
}

template <class Item>
Result AddOnce(std::vector<Item>& items, const Item& item)
{
    if (std::ranges::find(items, item) == items.end())
        items.push_back(item);
    return RESULT_OK;
}

Result AddName(StoreContent::Names& names, const std::string& name, size_t longest)
{
    return name.size() <= longest ? AddOnce(names, name) : RESULT_INVALID_DATA;
}

Result AddProfile(StoreContent& store, const Profile& record)
{
    if (FieldText(record.Name).empty())
        return RESULT_INVALID_DATA;
    if (store.Find(FieldText(record.Name)))
        return RESULT_PROFILE_EXISTS;
    store.profiles.push_back(record);
    return RESULT_OK;
}

// Hands out one item for each entry of a list of the session's store, in a buffer for PmFreeBuffer.
template <class Entry, class MakeItem>
Result HandOut(const char* call, const API_BUFFER_INFO* info, void** buffer, std::vector<Entry> StoreContent::*list,
               MakeItem makeItem)
{
    const StoreContent* const content = SessionContent();
    if (!content || info->Version != API_VERSION || info->Size != API_LIBRARY_BUFFER || Fails(call))
        return RESULT_FAILED;
    const std::vector<Entry>& entries = content->*list;
    const uint32_t count = entries.size();
    if (count == 0)
        return RESULT_NOT_FOUND;

    using Item = decltype(makeItem(entries.front()));
    char* const block = new char[sizeof(count) + count * sizeof(Item)];
    std::memcpy(block, &count, sizeof(count));
    for (uint32_t i = 0; i < count; ++i)
        new (block + sizeof(count) + i * sizeof(Item)) Item(makeItem(entries[i]));
    *buffer = block;
    return RESULT_OK;
}

// An item that begins with a text, which may fill it.
template <class Item>
Item Named(const std::string& name)
{
    Item item = {};
    name.copy(reinterpret_cast<char*>(&item), sizeof(item));
    return item;
}

} // namespace

uint32_t PmOpenSession(const char* /*user*/, const char* sharedPath, const char* path, uint32_t scope,
                       uint32_t /*reserved*/)
{
    if (g_session || Fails("WlanStore.PmOpenSession"))
        return RESULT_FAILED;
    if (sharedPath || path)
    {
        std::optional<StoreContent> content = StoreContent::Read(path ? path : sharedPath);
        if (!content)
            return RESULT_DATABASE_LOCKED;
        g_session = Session{std::nullopt, std::move(content)};
    }
    else if (g_manager)
    {
        const std::string& store =
            scope == PM_SCOPE_ADMINISTRATOR ? g_manager->administratorStore : g_manager->userStore;
        g_session = Session{store, std::nullopt};
    }
    return g_session ? RESULT_OK : RESULT_DATABASE_LOCKED;
}

void PmCloseSession()
{
    g_session.reset();
}

uint32_t WifiSetProfile(Profile* record, uint32_t /*flag*/)
{
    return ChangeInSession("WlanStore.WifiSetProfile", [&](StoreContent& store) { return AddProfile(store, *record); });
}

uint32_t PMSaveLastAppliedProfile(Profile* record)
{
    return ChangeInSession("WlanStore.PMSaveLastAppliedProfile", [&](StoreContent& store) {
        store.lastApplied = {std::string(FieldText(record->Name))};
        return record->ProfileType == PROFILE_TYPE_USER ? RESULT_OK : RESULT_INVALID_DATA;
    });
}

uint32_t SavePreferredProfileList(const PROFILE_NAME_LIST* list, uint32_t /*reserved*/, uint32_t type)
{
    return Change("WlanStore.SavePreferredProfileList", [&](StoreContent& store) {
        (type == PM_LIST_USER       ? store.preferred
         : type == PM_LIST_PRELOGON ? store.preLogon
                                    : store.persistent) = NamesOf(list);
        return RESULT_OK;
    });
}

uint32_t ImportItProfileDb(const char* exportedFile)
{
    const auto import = [&](StoreContent& store) {
        const std::optional<StoreContent> exported = standin::ReadExportedDatabase(exportedFile);
        if (!exported)
            return RESULT_INVALID_DATA;
        for (const Profile& record : exported->profiles)
        {
            if (const Result result = AddProfile(store, record); Failed(result))
                return result;
        }
        for (const auto list : {&StoreContent::persistent, &StoreContent::preLogon, &StoreContent::postLogon})
        {
            for (const std::string& name : (*exported).*list)
                AddOnce(store.*list, name);
        }
        return RESULT_OK;
    };
    return ChangeInSession("WlanStore.ImportItProfileDb", import, true);
}

uint32_t AddTSListEntry(const char* name)
{
    return Change("WlanStore.AddTSListEntry",
                  [&](StoreContent& store) { return AddName(store.trusted, name, sizeof(PROFILE_NAME) - 1); });
}

uint32_t AddToExcludeList(const char* ssid, uint32_t /*count*/)
{
    return Change("WlanStore.AddToExcludeList",
                  [&](StoreContent& store) { return AddName(store.excluded, ssid, sizeof(PM_SSID)); });
}

uint32_t WifiSetPac(const CPacData* pac)
{
    return Change("WlanStore.WifiSetPac", [&](StoreContent& store) { return AddOnce(store.pacs, *pac); });
}

uint32_t PmGetProfileCount(uint32_t* count, uint32_t /*scope*/)
{
    const StoreContent* const content = SessionContent();
    if (!content || Fails("WlanStore.PmGetProfileCount"))
        return RESULT_FAILED;
    *count = content->profiles.size();
    return RESULT_OK;
}

uint32_t PmGetProfile(const char* name, API_BUFFER_INFO* info, Profile* record, uint32_t /*scope*/)
{
    const StoreContent* const content = SessionContent();
    if (!content || info->Size != sizeof(*record) || Fails("WlanStore.PmGetProfileRecord"))
        return RESULT_FAILED;
    const Profile* const found = content->Find(name);
    if (!found)
        return RESULT_NOT_FOUND;
    *record = *found;
    return RESULT_OK;
}

uint32_t PmGetProfileNames(API_BUFFER_INFO* info, void** names, uint32_t /*scope*/)
{
    return HandOut("WlanStore.PmGetProfileNames", info, names, &StoreContent::profiles,
                   [](const Profile& record) { return Named<PROFILE_NAME>(std::string(FieldText(record.Name))); });
}

uint32_t PmGetPreferredList(API_BUFFER_INFO* info, void** summaries, uint32_t /*scope*/)
{
    return HandOut("WlanStore.PmGetPreferredList", info, summaries, &StoreContent::preferred,
                   [](const std::string& name) {
                       const Profile* const record = SessionContent()->Find(name);
                       return record ? SummarizeProfile(*record) : Named<PROFILE_INFO>(name);
                   });
}

uint32_t PmGetTrustedServers(API_BUFFER_INFO* info, void** names)
{
    return HandOut("WlanStore.PmGetTrustedServers", info, names, &StoreContent::trusted, Named<PROFILE_NAME>);
}

uint32_t PmGetExcludedSsids(API_BUFFER_INFO* info, void** ssids, uint32_t /*scope*/)
{
    return HandOut("WlanStore.PmGetExcludedSsids", info, ssids, &StoreContent::excluded, Named<PM_SSID>);
}

uint32_t PmGetPacs(API_BUFFER_INFO* info, void** pacs, uint32_t /*scope*/)
{
    return HandOut("WlanStore.PmGetPacs", info, pacs, &StoreContent::pacs, [](const CPacData& pac) { return pac; });
}

void PmFreeBuffer(void* buffer)
{
    delete[] static_cast<char*>(buffer);
}
