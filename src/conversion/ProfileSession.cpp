#include "conversion/ProfileSession.h"

#include "platform/Handle.h"
#include "platform/Library.h"
#include "security/SensitiveFieldsEncrypter.h"
#include "store/ProfileFields.h"

namespace
{

// The library does not tell the size of its buffers, so a count that no store can have is all there is to check.
constexpr uint32_t kMostItems = 4096;

void FreeLibraryBuffer(void* buffer)
{
    IgnoreExceptions([=] { PmFreeBuffer(buffer); });
}

bool MeansNone(Result result)
{
    return result == RESULT_NOT_FOUND || result == RESULT_END_OF_LIST || result == RESULT_PAC_NOT_FOUND;
}

// Copies the items out of the buffer that fetch(info, buffer) obtains. items stays without a value when there is no
// list.
template <class Item, class Fetch>
Result ReadItems(Fetch fetch, std::optional<std::vector<Item>>& items)
{
    API_BUFFER_INFO info = {API_VERSION, API_LIBRARY_BUFFER};
    UniqueResource<void*, FreeLibraryBuffer> buffer;
    const Result result = fetch(&info, buffer.Put());
    if (Failed(result) || !buffer)
        return Failed(result) && !MeansNone(result) ? result : RESULT_OK;

    const std::span<const Item> listed = CountedItems<Item>(buffer.Get());
    if (listed.size() > kMostItems)
        return RESULT_INVALID_DATA;
    items.emplace(listed.begin(), listed.end());
    return RESULT_OK;
}

// The same, keeping one text of each item.
template <class Item, size_t Width, class Fetch>
Result ReadTexts(char (Item::*field)[Width], Fetch fetch, std::optional<std::vector<std::string>>& texts)
{
    std::optional<std::vector<Item>> items;
    const Result result = ReadItems(fetch, items);
    if (items)
    {
        texts.emplace();
        for (const Item& item : *items)
            texts->emplace_back(FieldText(item.*field));
    }
    return result;
}

template <class Item, size_t Width, class Fetch>
Result ReadTexts(char (Item::*field)[Width], Fetch fetch, std::vector<std::string>& texts)
{
    std::optional<std::vector<std::string>> listed;
    const Result result = ReadTexts(field, fetch, listed);
    texts = listed.value_or(std::vector<std::string>());
    return result;
}

auto InScope(Result (*fetch)(API_BUFFER_INFO*, void**, uint32_t), uint32_t scope)
{
    return [=](API_BUFFER_INFO* info, void** buffer) { return fetch(info, buffer, scope); };
}

} // namespace

ProfileSession::ProfileSession(const char* user, const char* sharedPath, const char* path, uint32_t scope)
    : m_result(PmOpenSession(user, sharedPath, path, scope, 0))
{
}

ProfileSession::~ProfileSession()
{
    if (*this)
        IgnoreExceptions(PmCloseSession);
}

Result InOwnSession(const std::function<Result()>& call)
{
    const ProfileSession session;
    return session ? call() : session.OpenResult();
}

Result ReadProfileNames(uint32_t scope, std::vector<std::string>& names)
{
    uint32_t count = 0;
    Result result = PmGetProfileCount(&count, scope);
    if (Failed(result) || count == 0)
        return Failed(result) && !MeansNone(result) ? result : RESULT_OK;

    result = ReadTexts(&PROFILE_NAME::Name, InScope(PmGetProfileNames, scope), names);
    return !Failed(result) && names.size() < count ? RESULT_FAILED : result;
}

Result ReadStoredProfile(const std::string& name, uint32_t scope, Profile& record)
{
    API_BUFFER_INFO info = {API_VERSION, sizeof(record)};
    return PmGetProfile(name.c_str(), &info, &record, scope);
}

bool HoldsProfile(const Profile& record, uint32_t scope)
{
    Profile held;
    return ReadStoredProfile(std::string(FieldText(record.Name)), scope, held) == RESULT_OK &&
           HaveSameFields(held, record);
}

Result ReadProfile(const std::string& name, uint32_t scope, Profile& record)
{
    if (const Result result = ReadStoredProfile(name, scope, record); Failed(result))
        return result;
    return FAILED(CSensitiveFieldsEncrypter::DecryptProfile2(&record)) ? RESULT_FAILED : RESULT_OK;
}

Result ReadPreferredNames(std::optional<std::vector<std::string>>& names)
{
    return ReadTexts(&PROFILE_INFO::Name, InScope(PmGetPreferredList, PM_SCOPE_USER), names);
}

Result ReadTrustedServers(std::vector<std::string>& names)
{
    return ReadTexts(&PROFILE_NAME::Name, PmGetTrustedServers, names);
}

Result ReadExcludedSsids(std::vector<std::string>& ssids)
{
    return ReadTexts(&PM_SSID::Ssid, InScope(PmGetExcludedSsids, PM_SCOPE_USER), ssids);
}

Result ReadPacs(std::vector<CPacData>& pacs)
{
    std::optional<std::vector<CPacData>> listed;
    const Result result = ReadItems(InScope(PmGetPacs, PM_SCOPE_USER), listed);
    pacs = listed.value_or(std::vector<CPacData>());
    return result;
}
