// Finding and loading the database, and reading the copy in memory.
#include "store/ProfileMgrPrivate.h"

#include "frame/GuiFeatureSet.h"
#include "frame/ProductNames.h"
#include "frame/StorageFolders.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "sdk/HiveKit.h"

#include <mbstring.h>
#include <userenv.h>

namespace
{

std::span<const uint8_t> AidOf(const CPacData& pac)
{
    return FieldBytes(pac.Aid, pac.AidLength);
}

bool Holds(const Walk<std::string>& list, std::string_view name)
{
    return std::ranges::find(list.Items(), name) != list.Items().end();
}

std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    _mbsupr(reinterpret_cast<unsigned char*>(upper.data()));
    return upper;
}

std::string DefaultInstallFolder()
{
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, sizeof(windows));
    return JoinPath(FieldText(windows).substr(0, std::size("C:") - 1), "Program Files", kWirelessFolder, "");
}

} // namespace

CProfileMgrPrivate::CProfileMgrPrivate(CEvTraceLogger* logger, const char* userName, const char* groupName)
    : ProfileMgrBase(CProfileXml::kFormat, kProfileDbFile, logger, userName)
{
    if (groupName)
        m_pszGroupName = groupName;
}

void CProfileMgrPrivate::ReportError(uint32_t code, const char* text) const
{
    if (m_pLogger)
        m_pLogger->Trace(code, text);
}

Result CProfileMgrPrivate::ReportNotFound() const
{
    ReportError(RESULT_NOT_FOUND, "The specified profile name is not found!");
    return RESULT_NOT_FOUND;
}

std::string CProfileMgrPrivate::LiveFolder() const
{
    CStorageFolders folders(UserText(), m_pszGroupName ? m_pszGroupName->c_str() : nullptr);
    if (GuiFeatureSet().IsBit18())
        return folders.GetProfilesFolder();
    if (m_pszGroupName || !m_pszUserName)
        return folders.GetUserProfilesFolder();
    return JoinPath(folders.GetUserWirelessFolder(), kProfilesFolder);
}

Result CProfileMgrPrivate::SetDbFilePath(const char* path)
{
    if (!path)
        return RESULT_INVALID_PARAMETER;
    m_pszDbPath = path;
    SetDbFolderFromPath(path);
    return RESULT_OK;
}

void CProfileMgrPrivate::SetDbFolderFromPath(const std::string& path)
{
    m_szFolder = JoinPath(ParentPath(path), "");
}

Result CProfileMgrPrivate::Initialize()
{
    if (!m_pszDbPath)
        BuildSaveFolder();
    return LoadOrRecover([&](const char* path) {
        CProfileXml xml(m_pLogger, path, UserText());
        xml.OpenDatabase();
        Adopt(ReadAll(xml));
        m_bBackupRestored = m_bDbRecreated = false;
    });
}

Result CProfileMgrPrivate::InitializeWithoutRecovery()
{
    m_bLoadFailed = true;
    if (!m_pszDbPath)
        UseSavedFolder(LiveFolder());
    return RunOperation({.otherFailure = RESULT_FAILED}, [&](const char* path) {
        if (!PathExists(path))
            return RESULT_FILE_MISSING;
        CProfileXml xml(m_pLogger, path, UserText());
        xml.OpenExisting();
        Adopt(ReadAll(xml));
        m_bLoadFailed = false;
        return RESULT_OK;
    });
}

CProfileMgrPrivate::Contents CProfileMgrPrivate::ReadAll(CProfileXml& xml)
{
    std::vector<Profile> profiles;
    xml.GetAllProfiles(profiles);
    DecodeAllSecrets(profiles);
    std::vector<CPacData> pacs;
    xml.GetAllPacs(pacs);

    Lists lists = {Walk(std::move(pacs)), xml.GetLastProfile(), ReloadPreferredProfiles(xml, profiles),
                   ReloadExcludeList(xml), ReloadTrustedServerList(xml)};
    return {std::move(profiles), std::move(lists)};
}

Walk<PROFILE_INFO> CProfileMgrPrivate::ReloadPreferredProfiles(CProfileXml& xml, std::span<const Profile> profiles)
{
    return Walk(BuildProfileInfoList(profiles, [&] { return xml.GetPreferredList(); }));
}

Walk<std::string> CProfileMgrPrivate::ReloadExcludeList(CProfileXml& xml)
{
    CSortedStringList names;
    ReadOptionalList([&] { xml.GetExcludeList(names); });
    return Walk(names.Entries());
}

Walk<std::string> CProfileMgrPrivate::ReloadTrustedServerList(CProfileXml& xml)
{
    CSortedStringList names;
    ReadOptionalList([&] { xml.GetTrustedServerList(names); });
    return Walk(names.Entries());
}

void CProfileMgrPrivate::Adopt(Contents contents)
{
    m_Profiles = Walk(std::move(contents.profiles));
    m_lists = std::move(contents.lists);
}

void CProfileMgrPrivate::TryReading(const char* path) const
{
    CProfileXml xml(nullptr, path, UserText());
    xml.OpenExisting();
    ReadAll(xml);
}

Result CProfileMgrPrivate::GetFirstTrustedServer(char* buffer, uint32_t size)
{
    return m_lists.m_TrustedServerList.First(CopyTo(buffer, size));
}

Result CProfileMgrPrivate::GetNextTrustedServer(char* buffer, uint32_t size)
{
    return m_lists.m_TrustedServerList.Next(CopyTo(buffer, size));
}

Result CProfileMgrPrivate::GetFirstExcludedNetwork(char* buffer, uint32_t size)
{
    return m_lists.m_ExcludeList.First(CopyTo(buffer, size));
}

Result CProfileMgrPrivate::GetNextExcludedNetwork(char* buffer, uint32_t size)
{
    return m_lists.m_ExcludeList.Next(CopyTo(buffer, size));
}

Result CProfileMgrPrivate::GetFirstPac(uint8_t* aid, uint32_t* aidLength, std::span<char> aidInfo, std::span<char> iid)
{
    m_lists.m_Pacs.Rewind();
    return GetNextPac(aid, aidLength, aidInfo, iid);
}

Result CProfileMgrPrivate::GetNextPac(uint8_t* aid, uint32_t* aidLength, std::span<char> aidInfo, std::span<char> iid)
{
    if (!aid || !aidLength || !iid.data())
        return RefuseParameters();
    return m_lists.m_Pacs.Step([&](const CPacData& pac) {
        *aidLength = std::min(*aidLength, pac.AidLength);
        std::ranges::copy(FieldBytes(pac.Aid, *aidLength), aid);
        SetField(aidInfo, FieldText(pac.AidInfo));
        SetField(iid, FieldText(pac.Iid));
    });
}

Result CProfileMgrPrivate::GetFirstPacSkip(CPacData* out)
{
    m_lists.m_Pacs.Rewind();
    return SkipNextPac(out);
}

Result CProfileMgrPrivate::SkipNextPac(CPacData* out)
{
    return out ? m_lists.m_Pacs.Step(CopyTo(out)) : RefuseParameters();
}

Result CProfileMgrPrivate::ProfileExists(const char* name) const
{
    if (!name)
        return RESULT_INVALID_PARAMETER;
    return FindRecord(name) ? RESULT_PROFILE_EXISTS : RESULT_NOT_FOUND;
}

Result CProfileMgrPrivate::GetProfileChecked(const char* name, Profile* out, const char* password) const
{
    return name ? CopyProfile(name, out, password) : RefuseParameters();
}

Result CProfileMgrPrivate::GetLastProfile(char* buffer, uint32_t size, uint32_t* value) const
{
    if (!m_lists.m_lastProfile)
        return ReportNotFound();
    SetField({buffer, size}, m_lists.m_lastProfile->name);
    *value = m_lists.m_lastProfile->value;
    return RESULT_OK;
}

Result CProfileMgrPrivate::GetLastProfileRecord(Profile* out) const
{
    if (!m_lists.m_lastProfile)
        return RESULT_NOT_FOUND;
    const std::string& name = m_lists.m_lastProfile->name;
    const Profile* const record = FindRecord(name.c_str());
    if (name.empty() || !record || FieldText(record->Name) != name)
        return ReportNotFound();
    *out = *record;
    DecodeWepKeysHex(out);
    DecodePskHex(out);
    return RESULT_OK;
}

uint32_t CProfileMgrPrivate::CountNamedProfiles() const
{
    return static_cast<uint32_t>(std::ranges::count_if(m_Profiles.Items(), [](const Profile& record) {
        return FindNameSeparator(FieldText(record.Name)) == std::string_view::npos;
    }));
}

std::string CProfileMgrPrivate::NormalizeUserName(std::string_view user, size_t size)
{
    if (user.size() >= size)
        return {};
    if (const size_t domainEnd = FindChar(user, '\\'); domainEnd != std::string_view::npos)
        return UpperCase(user.substr(0, domainEnd)).append(user.substr(domainEnd));
    const size_t realm = std::min(FindChar(user, '@'), user.size());
    return std::string(user.substr(0, realm)) + UpperCase(user.substr(realm));
}

const CPacData* CProfileMgrPrivate::FindPacOfUser(std::span<const uint8_t> aid, std::string_view iid,
                                                  uint32_t comparedAidBytes) const
{
    const auto normalize = [](std::string_view user) { return NormalizeUserName(user, user.size() + 1); };
    for (const CPacData& pac : m_lists.m_Pacs.Items())
    {
        if (std::ranges::equal(FieldBytes(AidOf(pac), comparedAidBytes), FieldBytes(aid, comparedAidBytes)) &&
            normalize(FieldText(pac.Iid)) == normalize(iid))
            return &pac;
    }
    return nullptr;
}

Result CProfileMgrPrivate::PacExists(std::span<const uint8_t> aid, const char* iid) const
{
    return FindPacOfUser(aid, OrEmpty(iid), sizeof(Profile::Dot1xPacAidBinary)) ? RESULT_PAC_FOUND
                                                                                : RESULT_PAC_NOT_FOUND;
}

Result CProfileMgrPrivate::FindPac(std::span<const uint8_t> aid, const char* iid, const CPacData** out) const
{
    if (!aid.data() || !iid || !out)
        return RefuseParameters();
    for (const CPacData& pac : m_lists.m_Pacs.Items())
    {
        if (std::ranges::equal(AidOf(pac), aid) && FieldText(pac.Iid) == iid)
        {
            *out = &pac;
            return RESULT_OK;
        }
    }
    return RESULT_PAC_NOT_FOUND;
}

Result CProfileMgrPrivate::IsNetworkExcluded(const char* ssid) const
{
    if (!ssid)
        return RESULT_INVALID_PARAMETER;
    return Holds(m_lists.m_ExcludeList, ssid) ? RESULT_NETWORK_EXCLUDED : RESULT_NETWORK_NOT_EXCLUDED;
}

Result CProfileMgrPrivate::IsTrustedServer(const char* name) const
{
    if (!name)
        return RESULT_INVALID_PARAMETER;
    return Holds(m_lists.m_TrustedServerList, name) ? RESULT_SERVER_TRUSTED : RESULT_SERVER_NOT_TRUSTED;
}

std::string CProfileMgrPrivate::BuildMachineWlanFolder()
{
    CRegistryEx registry;
    const std::string fallback = DefaultInstallFolder();
    const bool opened = registry.OpenOnly(HKEY_LOCAL_MACHINE, kProductKey, KEY_READ);
    const std::string folder = JoinPath(
        opened ? OrEmpty(registry.GetValue(kInstallDirValue, fallback.c_str(), REG_SZ)) : fallback, kProfilesFolder);
    return CreateFolder(folder.c_str()) ? folder : std::string();
}

std::string CProfileMgrPrivate::BuildAllUsersWlanFolder()
{
    char folder[MAX_PATH] = {};
    DWORD size = sizeof(folder);
    return GetAllUsersProfileDirectoryA(folder, &size) ? JoinPath(FieldText(folder), kProfilesFolder) : std::string();
}

std::string CProfileMgrPrivate::BuildUserWlanFolder() const
{
    return m_pszUserName ? JoinPath(ProfilesFolder(), *m_pszUserName, kProfilesFolder) : std::string();
}
