#include "store/ITProfileMgr.h"

#include "frame/ProductNames.h"
#include "frame/StorageFolders.h"
#include "platform/File.h"
#include "sdk/WlanStore.h"
#include "store/ProfileFields.h"

namespace
{

constexpr OperationAnswers kSaveAnswers = {.otherFailure = RESULT_FAILED};
constexpr OperationAnswers kSetListAnswers = {.missingFile = RESULT_FAILED};
constexpr OperationAnswers kUpdateAnswers = {.missingFile = RESULT_NOT_FOUND};
constexpr OperationAnswers kDeleteAnswers = {.missingFile = RESULT_NOT_FOUND, .xmlFailure = RESULT_NOT_FOUND};
constexpr OperationAnswers kExportAnswers = {.missingFile = RESULT_NOT_FOUND, .xmlFailure = RESULT_EXPORT_XML_ERROR};

} // namespace

CITProfileMgr::CITProfileMgr(CEvTraceLogger* logger, const char* userName)
    : ProfileMgrBase(CITProfileXml::kFormat, kItProfileDb90File, logger, userName)
{
}

void CITProfileMgr::InitDatabaseFolder()
{
    PrepareFolders(CStorageFolders().GetProfilesFolder());
}

CITProfileMgr::Contents CITProfileMgr::ReadContents(CITProfileXml& xml)
{
    std::vector<Profile> profiles;
    std::vector<PROFILE_INFO> summaries;
    xml.ReadProfiles(profiles, summaries);
    DecodeAllProfiles(profiles);
    Lists lists = ReloadLists(xml, profiles);
    lists.m_Summaries = Walk(std::move(summaries));
    return {std::move(profiles), std::move(lists)};
}

CITProfileMgr::Lists CITProfileMgr::ReloadLists(CITProfileXml& xml, std::span<const Profile> profiles)
{
    Lists lists;
    lists.m_PersistentList = Walk(BuildProfileInfoList(profiles, [&] { return xml.ReadPersistentList(); }));
    lists.m_PreLogonList = Walk(BuildProfileInfoList(profiles, [&] { return xml.ReadPreLogonList(); }));
    lists.m_PostLogonList = Walk(BuildProfileInfoList(profiles, [&] { return xml.ReadPostLogonList(); }));
    return lists;
}

void CITProfileMgr::Refresh(Contents contents)
{
    m_Profiles = Walk(std::move(contents.profiles));
    m_lists = std::move(contents.lists);
}

void CITProfileMgr::TryReading(const char* path) const
{
    CITProfileXml xml(path, UserText());
    xml.OpenExisting();
    ReadContents(xml);
}

Result CITProfileMgr::OpenDatabase(const char* path)
{
    if (!FileExists(path, true))
        return RESULT_FILE_MISSING;
    try
    {
        CITProfileXml xml(path, UserText());
        xml.OpenExisting();
        Refresh(ReadContents(xml));
    }
    catch (const CProfileXmlException&)
    {
        return RESULT_FAILED;
    }
    catch (const CCapiEncrypterException&)
    {
        return RESULT_FAILED;
    }
    m_pszDbPath = path;
    m_bLoadFailed = false;
    return RESULT_OK;
}

Result CITProfileMgr::ReopenDatabase()
{
    InitDatabaseFolder();
    return LoadOrRecover([&](const char* path) {
        CITProfileXml xml(path, UserText());
        xml.Load();
        Refresh(ReadContents(xml));
    });
}

Result CITProfileMgr::GetProfile(const char* name, Profile* out, const char* password) const
{
    return CopyProfile(name, out, password);
}

bool CITProfileMgr::IsInList(std::string_view name, uint32_t listType) const
{
    const auto holds = [&](uint32_t type, const Walk<PROFILE_INFO>& list) {
        return listType == type && std::ranges::any_of(list.Items(), [&](const PROFILE_INFO& info) {
                   return FieldText(info.Name) == name;
               });
    };
    return holds(PROFILE_TYPE_PERSISTENT, m_lists.m_PersistentList) ||
           holds(PROFILE_TYPE_PRELOGON, m_lists.m_PreLogonList) ||
           holds(PROFILE_TYPE_POSTLOGON, m_lists.m_PostLogonList);
}

Result CITProfileMgr::Change(const OperationAnswers& answers, const std::function<Result(CITProfileXml&)>& edit)
{
    return RunOperation(answers, [&](const char* path) {
        CITProfileXml xml(path, UserText());
        return EditAndSave(xml, path, edit, ReadContents, [&](Contents contents) { Refresh(std::move(contents)); });
    });
}

Result CITProfileMgr::SaveProfile(const char* name, Profile* record)
{
    if (!record)
        return RESULT_FAILED;
    const bool isRefused = (record->ProfileType & ~PROFILE_TYPE_ADMINISTRATOR) == 0;
    const Result result = Change(kSaveAnswers, [&](CITProfileXml& xml) {
        EncodeSecrets(*record);
        const Profile* const previous = FindRecord(name);
        if (isRefused)
            return ResultOf(previous && xml.DeleteProfile(ProfileName(*previous)));
        if (!previous || !xml.ProfileExists(ProfileName(*previous)))
            return ResultOf(xml.AddProfile(*record));
        ApplyProfileFlagChanges(xml, ProfileName(*previous), previous->ProfileType, record->ProfileType);
        return ResultOf(xml.UpdateProfile(ProfileName(*previous), *record));
    });
    return isRefused ? RESULT_FAILED : result;
}

void CITProfileMgr::ApplyProfileFlagChanges(CITProfileXml& xml, const std::string& name, uint32_t oldType,
                                            uint32_t newType)
{
    xml.AddToLists(name.c_str(), newType & ~oldType);
    xml.RemoveFromLists(name, oldType & ~newType);
}

Result CITProfileMgr::UpdateProfile(const char* name, Profile* record)
{
    if (!FindRecord(name))
        return RESULT_NOT_FOUND;
    if (!record)
        return RESULT_INVALID_PARAMETER;
    return Change(kUpdateAnswers, [&](CITProfileXml& xml) {
        EncodeSecrets(*record);
        return ResultOf(xml.UpdateProfile(StoredName(name), *record));
    });
}

Result CITProfileMgr::DeleteProfile(const char* name)
{
    if (!FindRecord(name))
        return name ? RESULT_NOT_FOUND : RESULT_FAILED;
    return Change(kDeleteAnswers, [&](CITProfileXml& xml) { return ResultOf(xml.DeleteProfile(StoredName(name))); });
}

Result CITProfileMgr::RenameProfile(const char* oldName, const char* newName)
{
    if (!oldName || !newName)
        return RESULT_FAILED;
    return Change(kUpdateAnswers, [&](CITProfileXml& xml) {
        const std::string stored = StoredName(oldName);
        return xml.ProfileExists(stored) ? ResultOf(xml.RenameProfile(stored, newName)) : RESULT_NOT_FOUND;
    });
}

Result CITProfileMgr::SetList(void (CITProfileXml::*set)(const PROFILE_NAME_LIST*), const PROFILE_NAME_LIST* list)
{
    const CProfileNameArray libraryNames;
    return Change(kSetListAnswers, [&](CITProfileXml& xml) {
        (xml.*set)(list);
        return RESULT_OK;
    });
}

Result CITProfileMgr::AddProfileToLists(const char* name, uint32_t mask)
{
    return name && IsInList(StoredName(name), mask) ? RESULT_PROFILE_EXISTS : ChangeLists(name, ListChange::Add, mask);
}

Result CITProfileMgr::RemoveProfileFromLists(const char* name, uint32_t mask)
{
    return ChangeLists(name, ListChange::Remove, mask);
}

Result CITProfileMgr::ChangeLists(const char* name, ListChange change, uint32_t mask)
{
    if (!name)
        return RESULT_INVALID_PARAMETER;
    Profile record;
    const Result found = GetProfileRecord(name, &record);
    const Result result = Change(kUpdateAnswers, [&](CITProfileXml& xml) {
        const std::string stored = StoredName(name);
        const bool adding = change == ListChange::Add;
        ApplyProfileFlagChanges(xml, stored, adding ? 0 : mask, adding ? mask : 0);
        if (found != RESULT_OK)
            return RESULT_OK;
        record.ProfileType = adding ? record.ProfileType | mask : record.ProfileType & ~mask;
        const bool stays = adding || (record.ProfileType & ~(PROFILE_TYPE_USER | PROFILE_TYPE_ADMINISTRATOR)) != 0;
        return ResultOf(stays ? xml.UpdateProfile(stored, record) : xml.DeleteProfile(stored));
    });
    return result == RESULT_OK ? found : result;
}

Result CITProfileMgr::Export(const std::function<Result(CITProfileXml&)>& write)
{
    InitDatabaseFolder();
    return RunOperation(kExportAnswers, [&](const char* path) {
        CITProfileXml xml(path, UserText());
        xml.Load();
        return write(xml);
    });
}

Result CITProfileMgr::ExportDatabase(const char* file)
{
    return Export([&](CITProfileXml& xml) { return WriteLegacyExportFile(file, SecretText(xml.GetXml()).text); });
}

Result CITProfileMgr::ExportProfile(const char* name, const char* file)
{
    if (!FindRecord(name))
        return RESULT_NOT_FOUND;
    return Export([&](CITProfileXml& xml) {
        const std::optional<SecretText> element = ExportableProfile(xml, name, TunnelledUserName::Blank);
        return element ? WriteExportFile(file, element->text) : RESULT_NOT_FOUND;
    });
}

Result CITProfileMgr::WriteLegacyExportFile(const char* file, std::string_view text)
{
    return ::WriteExportFile(file, text, EXPORT_FORMAT_90, ExportBody::TextAlone);
}

Result CITProfileMgr::WriteExportFile(const char* file, std::string_view text)
{
    return ::WriteExportFile(file, text, EXPORT_FORMAT_100, ExportBody::Wrapped);
}

Result CITProfileMgr::ImportExportedDatabase(const char* file)
{
    if (!file)
        return RESULT_INVALID_PARAMETER;
    if (!PathExists(file))
        return RESULT_FILE_MISSING;
    InitDatabaseFolder();
    return RunOperation(kSaveAnswers, [&](const char* path) {
        const std::optional<SecretText> body = DecodeExportFile(ReadWholeFile(file).value_or(""));
        if (!body)
            return RESULT_FAILED;
        CITProfileXml xml(path, UserText());
        xml.OpenText(body->text);
        Contents contents = ReadContents(xml);
        if (!XmlDatabase::WriteDatabase(CITProfileXml::kFormat, path, UserText(), body->text))
            return RESULT_FAILED;
        Refresh(std::move(contents));
        m_bLoadFailed = false;
        return RESULT_OK;
    });
}

Result CITProfileMgr::StoreImport(bool overwrite)
{
    if (!FindRecord(m_ImportRecord.Name))
        return SaveProfile(m_ImportRecord.Name, &m_ImportRecord);
    return overwrite ? UpdateProfile(m_ImportRecord.Name, &m_ImportRecord) : RESULT_PROFILE_EXISTS;
}

Result CITProfileMgr::ImportProfileFile(const char* file, bool overwrite)
{
    const Result prepared = PrepareImport(file);
    return prepared == RESULT_OK ? FinishImport(StoreImport(overwrite), nullptr) : prepared;
}

Result CITProfileMgr::ImportProfileFileWithPassword(const char* file, const char* password, Profile* out,
                                                    bool overwrite)
{
    if (const Result checked = CheckRememberedImport(file, password); checked != RESULT_OK)
        return checked;
    const Result stored = StoreImport(overwrite);
    return stored == RESULT_PROFILE_EXISTS ? stored : FinishImport(stored, out);
}
