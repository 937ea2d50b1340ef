// CProfileConverter: the functions of the profile manager library that are bound by name.
#include "conversion/ProfileConverter.h"

#include "platform/Library.h"

template <class Function, class Call>
Result CProfileConverter::CallByName(const char* name, const char* wrapper, const char* loggedName, Call call)
{
    if (!m_hProfileMgrDll)
        return RESULT_LIBRARY_NOT_LOADED;
    if (Function* const function = FindExport<Function>(m_hProfileMgrDll.Get(), name))
        return call(function);
    if (wrapper)
    {
        Log(m_pLog, "\t<FAILED> CProfileConverter::%s() failed to get procedure address for %s function!", wrapper,
            loggedName);
    }
    return RESULT_FUNCTION_MISSING;
}

Result CProfileConverter::InitProfileMgr(const char* user, ProfileKind kind)
{
    Result result = RESULT_FAILED;
    CallByName<decltype(CreateProfileMgr)>("CreateProfileMgr", __func__, "CreateProfileMgr()", [&](auto* create) {
        return result = create(user, kind == ProfileKind::Cp ? m_pCPGuidInterfacePointer : nullptr);
    });
    return result;
}

void CProfileConverter::DestroyProfileMgr()
{
    CallByName<decltype(::DestroyProfileMgr)>("DestroyProfileMgr", nullptr, nullptr, [](auto* destroy) {
        destroy();
        return RESULT_OK;
    });
}

Result CProfileConverter::SaveProfile(Profile* record, uint32_t flag)
{
    if (m_hProfileMgrDll && !record)
        return RESULT_INVALID_PARAMETER;
    return CallByName<decltype(WifiSetProfile)>("WifiSetProfile", __func__, "SaveProfile()",
                                                [&](auto* save) { return save(record, flag); });
}

Result CProfileConverter::SaveLastAppliedProfile(Profile* record)
{
    const auto saveAsUserProfile = [&](auto* save) {
        record->ProfileType = PROFILE_TYPE_USER;
        return save(record);
    };
    return CallByName<decltype(PMSaveLastAppliedProfile)>("PMSaveLastAppliedProfile", __func__,
                                                          "SaveLastAppliedProfile()", saveAsUserProfile);
}

Result CProfileConverter::SavePreferredProfileList(const PROFILE_NAME_LIST* list, uint32_t reserved, uint32_t type)
{
    return CallByName<decltype(::SavePreferredProfileList)>("SavePreferredProfileList", __func__,
                                                            "SavePreferredProfileList()",
                                                            [&](auto* save) { return save(list, reserved, type); });
}

Result CProfileConverter::ImportItProfileDb90to100(const char* file)
{
    return CallByName<decltype(ImportItProfileDb)>("ImportItProfileDb", __func__, "ImportItProfileDb()",
                                                   [&](auto* importFile) { return importFile(file); });
}

Result CProfileConverter::AddTSListEntry(const char* name)
{
    return CallByName<decltype(::AddTSListEntry)>("AddTSListEntry", nullptr, nullptr,
                                                  [&](auto* add) { return add(name); });
}

Result CProfileConverter::SetPac(const CPacData* pac)
{
    return CallByName<decltype(WifiSetPac)>("WifiSetPac", nullptr, nullptr, [&](auto* save) { return save(pac); });
}

Result CProfileConverter::AddToExcludeList(const char* ssid, uint32_t count)
{
    return CallByName<decltype(::AddToExcludeList)>("AddToExcludeList", nullptr, nullptr,
                                                    [&](auto* add) { return add(ssid, count); });
}

Result CProfileConverter::BackUpProfileDataBase(const char* folder)
{
    return CallByName<decltype(::BackUpProfileDataBase)>("BackUpProfileDataBase", __func__, "BackUpProfileDataBase",
                                                         [&](auto* backUp) { return backUp(folder); });
}

Result CProfileConverter::RestoreProfileDataBase(const char* folder)
{
    if (!m_hProfileMgrDll)
        Log(m_pLog, "\t<FAILED> CProfileConverter::RestoreProfileDataBase() failed! WlanStore.dll is not loaded.");

    return CallByName<decltype(::RestoreProfileDataBase)>(
        "RestoreProfileDataBase", nullptr, nullptr, [&](auto* restore) {
            const Result result = restore(folder);
            if (result != 0)
                Log(m_pLog, "\tCProfileConverter::RestoreProfileDataBase() returned %x", result);
            return result;
        });
}

Result CProfileConverter::RemoveProfileDataBase()
{
    return CallByName<decltype(::RemoveProfileDataBase)>("RemoveProfileDataBase", nullptr, nullptr,
                                                         [](auto* remove) { return remove(); });
}

ProfileMgrScope::ProfileMgrScope(CProfileConverter& converter, const char* user, ProfileKind kind)
    : m_converter(converter), m_created(!Failed(converter.InitProfileMgr(user, kind)))
{
}

ProfileMgrScope::~ProfileMgrScope()
{
    if (m_created)
        IgnoreExceptions([this] { m_converter.DestroyProfileMgr(); });
}
