// The operations that write a file: the changes, the imports and the export.
#include "platform/File.h"
#include "platform/Library.h"
#include "store/ProfileFields.h"
#include "store/ProfileMgrPrivate.h"

namespace
{

const CSortedStringList kNoNames;

constexpr std::nullopt_t kGoOn = std::nullopt;
constexpr std::nullopt_t kPassOn = std::nullopt;

// For a missing file, an XML failure, any other failure and a lack of memory.
constexpr OperationAnswers kSave = {kGoOn, RESULT_FAILED, RESULT_FAILED, RESULT_FAILED};
constexpr OperationAnswers kRewriteList = {kGoOn, RESULT_FAILED, RESULT_FAILED, RESULT_OUT_OF_MEMORY};
constexpr OperationAnswers kSetPreferred = {RESULT_FAILED, RESULT_FAILED, RESULT_FAILED, RESULT_OUT_OF_MEMORY};
constexpr OperationAnswers kSetLast = {kGoOn, RESULT_FAILED, RESULT_UNEXPECTED, RESULT_UNEXPECTED};
constexpr OperationAnswers kClearLast = {kGoOn, RESULT_FAILED, kPassOn, RESULT_OUT_OF_MEMORY};
constexpr OperationAnswers kUpdate = {RESULT_NOT_FOUND, RESULT_FAILED, RESULT_FAILED, RESULT_OUT_OF_MEMORY};
constexpr OperationAnswers kRename = {RESULT_NOT_FOUND, RESULT_FAILED, RESULT_UNEXPECTED, RESULT_OUT_OF_MEMORY};
constexpr OperationAnswers kDelete = {RESULT_NOT_FOUND, RESULT_NOT_FOUND, RESULT_NOT_FOUND, RESULT_NOT_FOUND};
constexpr OperationAnswers kDeletePac = {RESULT_NOT_FOUND, RESULT_PAC_NOT_FOUND, RESULT_PAC_NOT_FOUND,
                                         RESULT_OUT_OF_MEMORY};
constexpr OperationAnswers kRemoveExcluded = {RESULT_NOT_FOUND, RESULT_NOT_FOUND, RESULT_FAILED, RESULT_OUT_OF_MEMORY};
constexpr OperationAnswers kExport = {RESULT_NOT_FOUND, RESULT_EXPORT_XML_ERROR, RESULT_UNEXPECTED,
                                      RESULT_OUT_OF_MEMORY};

// Starts from the document's list and not from the copy in memory, which a manager that never loaded has empty.
bool AddToSortedList(CProfileXml& xml, void (CProfileXml::*get)(CSortedStringList&),
                     bool (CProfileXml::*set)(const CSortedStringList*), const char* name)
{
    CSortedStringList names;
    (xml.*get)(names);
    names.Insert(name);
    return (xml.*set)(&names);
}

// Unlike the document's own deletion, this one clears the last profile whatever its number.
bool DeleteProfileAndLast(CProfileXml& xml, const std::string& name)
{
    if (xml.GetLastProfile().name == name)
        xml.SetLastProfile(kNoLastProfile, 0);
    return xml.DeleteProfile(name);
}

Result Importing(const std::function<Result()>& import)
{
    return Guard(import, [] { return RESULT_UNEXPECTED; });
}

} // namespace

Result CProfileMgrPrivate::Change(const OperationAnswers& answers, const std::function<Result(CProfileXml&)>& edit)
{
    return RunOperation(answers, [&](const char* path) {
        CProfileXml xml(m_pLogger, path, UserText());
        return EditAndSave(xml, path, edit, ReadAll, [&](Contents contents) { Adopt(std::move(contents)); });
    });
}

Result CProfileMgrPrivate::SaveProfile(const char* name, Profile* record)
{
    if (!name || !record)
        return RefuseParameters();
    return Change(kSave, [&](CProfileXml& xml) {
        EncodeSecrets(*record);
        const bool exists = FindRecord(name) && xml.ProfileExists(StoredName(name));
        return ResultOf(exists ? xml.ReplaceProfile(StoredName(name), *record) : xml.CreateProfile(*record));
    });
}

Result CProfileMgrPrivate::SaveNewProfiles(std::span<Profile> records)
{
    return Change(kSave, [&](CProfileXml& xml) {
        for (size_t i = 0; i < records.size(); ++i)
        {
            EncodeSecrets(records[i]);
            const std::string name = ProfileName(records[i]);
            if (FindRecord(name.c_str()) || FindRecord(records.first(i), name) || !xml.CreateProfile(records[i]))
                return RESULT_PROFILE_EXISTS;
        }
        return RESULT_OK;
    });
}

Result CProfileMgrPrivate::UpdateProfile(const char* name, Profile* record)
{
    if (!FindRecord(name))
        return RESULT_NOT_FOUND;
    if (!record)
        return RefuseParameters();
    return Change(kUpdate, [&](CProfileXml& xml) {
        EncodeSecrets(*record);
        return ResultOf(xml.ReplaceProfile(StoredName(name), *record));
    });
}

Result CProfileMgrPrivate::DeleteProfile(const char* name)
{
    if (const Result found = ProfileExists(name); found != RESULT_PROFILE_EXISTS)
        return found;
    return Change(kDelete, [&](CProfileXml& xml) {
        return DeleteProfileAndLast(xml, StoredName(name)) ? RESULT_OK : RESULT_NOT_FOUND;
    });
}

Result CProfileMgrPrivate::RenameProfile(const char* oldName, const char* newName)
{
    if (!oldName || !newName)
        return RESULT_FAILED;
    return Change(kRename, [&](CProfileXml& xml) {
        const std::string stored = StoredName(oldName);
        return xml.ProfileExists(stored) ? ResultOf(xml.RenameProfile(stored.c_str(), newName)) : RESULT_NOT_FOUND;
    });
}

Result CProfileMgrPrivate::SetPreferredProfiles(const PROFILE_NAME_LIST* list)
{
    if (!list)
        return RESULT_FAILED;
    return Change(kSetPreferred, [&](CProfileXml& xml) { return ResultOf(xml.SetPreferredList(list)); });
}

Result CProfileMgrPrivate::SetLastProfile(const char* name, uint32_t value)
{
    return Change(kSetLast, [&](CProfileXml& xml) {
        xml.SetLastProfile(name, static_cast<int32_t>(value));
        const std::string_view wanted = OrEmpty(name).substr(0, sizeof(PROFILE_NAME) - 1);
        return ResultOf(wanted == kNoLastProfile || wanted == xml.GetLastProfile().name);
    });
}

Result CProfileMgrPrivate::ClearLastProfile()
{
    return Change(kClearLast, [](CProfileXml& xml) {
        xml.SetLastProfile(kNoLastProfile, 0);
        return RESULT_OK;
    });
}

Result CProfileMgrPrivate::SavePac(const CPacData* pac)
{
    if (!pac)
        return RefuseParameters();
    return Change(kSave, [&](CProfileXml& xml) {
        const std::span<const uint8_t> aid = FieldBytes(pac->Aid, pac->AidLength);
        if (const CPacData* const stored = FindPacOfUser(aid, FieldText(pac->Iid), sizeof(pac->Aid)))
            xml.DeletePac(aid, FieldText(stored->Iid));
        return ResultOf(xml.CreatePac(*pac));
    });
}

Result CProfileMgrPrivate::DeletePac(std::span<const uint8_t> aid, const char* iid)
{
    if (!aid.data())
        return RESULT_FAILED;
    if (PacExists(aid, iid) != RESULT_PAC_FOUND)
        return RESULT_PAC_NOT_FOUND;
    return Change(kDeletePac, [&](CProfileXml& xml) {
        const CPacData* const stored = FindPacOfUser(aid, OrEmpty(iid), sizeof(CPacData::Aid));
        return ResultOf(stored && xml.DeletePac(aid, FieldText(stored->Iid)));
    });
}

Result CProfileMgrPrivate::AddTrustedServer(const char* name)
{
    if (!name)
        return RESULT_INVALID_PARAMETER;
    return Change(kRewriteList, [&](CProfileXml& xml) {
        return ResultOf(
            AddToSortedList(xml, &CProfileXml::GetTrustedServerList, &CProfileXml::SetTrustedServerList, name));
    });
}

Result CProfileMgrPrivate::RemoveTrustedServer(const char* name)
{
    if (const Result found = IsTrustedServer(name); found != RESULT_SERVER_TRUSTED)
        return found;
    return Change(kUpdate, [&](CProfileXml& xml) { return ResultOf(xml.RemoveTrustedServer(name)); });
}

Result CProfileMgrPrivate::ClearTrustedServers()
{
    return Change(kRewriteList, [](CProfileXml& xml) { return ResultOf(xml.SetTrustedServerList(&kNoNames)); });
}

Result CProfileMgrPrivate::AddExcludedNetwork(const char* ssid)
{
    if (!ssid)
        return RESULT_INVALID_PARAMETER;
    return Change(kRewriteList, [&](CProfileXml& xml) {
        return ResultOf(AddToSortedList(xml, &CProfileXml::GetExcludeList, &CProfileXml::SetExcludeList, ssid));
    });
}

Result CProfileMgrPrivate::RemoveExcludedNetwork(const char* ssid)
{
    const Result found = IsNetworkExcluded(ssid);
    if (found == RESULT_NETWORK_NOT_EXCLUDED)
        ReportError(found, "The specified network is not found!");
    if (found != RESULT_NETWORK_EXCLUDED)
        return found;
    return Change(kRemoveExcluded, [&](CProfileXml& xml) { return ResultOf(xml.RemoveExcludedNetwork(ssid)); });
}

Result CProfileMgrPrivate::ClearExcludedNetworks()
{
    return Change(kRewriteList, [](CProfileXml& xml) { return ResultOf(xml.SetExcludeList(&kNoNames)); });
}

Result CProfileMgrPrivate::ImportWithImporters(const char* file)
{
    return Importing([&] { return ProfileMgrBase::ImportWithImporters(file); });
}

Result CProfileMgrPrivate::ImportFromExistingFile(const char* file)
{
    return Importing([&] { return ProfileMgrBase::ImportFromExistingFile(file); });
}

// The deletion and the creation are one change, so that a failure leaves the stored profile.
Result CProfileMgrPrivate::StoreImport(bool overwrite)
{
    Profile& record = m_ImportRecord;
    if (!FindRecord(record.Name))
        return SaveProfile(record.Name, &record);
    if (!overwrite)
        return RESULT_PROFILE_EXISTS;
    return Change(kSave, [&](CProfileXml& xml) {
        EncodeSecrets(record);
        DeleteProfileAndLast(xml, StoredName(record.Name));
        return ResultOf(xml.CreateProfile(record));
    });
}

Result CProfileMgrPrivate::ImportProfileFile(const char* file, bool overwrite)
{
    return ImportAndGetProfile(file, nullptr, overwrite, true);
}

Result CProfileMgrPrivate::ImportAndGetProfile(const char* file, Profile* out, bool overwrite, bool save)
{
    return Importing([&] {
        if (const Result prepared = file ? PrepareImport(file) : RESULT_INVALID_PARAMETER; prepared != RESULT_OK)
            return prepared;
        if (!save)
            return ShowImport(RESULT_OK, out);
        FindProfileName(m_ImportRecord.Name);
        const Result stored = FinishImport(StoreImport(overwrite), nullptr);
        return stored == RESULT_OK && out ? GetProfile(m_ImportRecord.Name, out) : stored;
    });
}

Result CProfileMgrPrivate::ImportProfileChecked(const char* file, const char* password, Profile* out, bool overwrite)
{
    return Importing([&] {
        if (const Result checked = CheckRememberedImport(file, password); checked != RESULT_OK)
            return checked;
        const Result stored = StoreImport(overwrite);
        return stored == RESULT_PROFILE_EXISTS ? ShowImport(stored, out) : FinishImport(stored, out);
    });
}

void CProfileMgrPrivate::SetImportedName(const std::string& text)
{
    const bool isMarked = FindNameSeparator(text) != std::string::npos;
    const int32_t value = m_lists.m_lastProfile.value_or(LastProfile()).value;
    SetLastProfileName(isMarked ? text : std::string(kNameSeparator) + text, value);
}

Result CProfileMgrPrivate::ExportProfile(const char* name, const char* file)
{
    if (!FindRecord(name))
        return RESULT_NOT_FOUND;
    BuildSaveFolder();
    return RunOperation(kExport, [&](const char* path) {
        CProfileXml xml(m_pLogger, path, UserText());
        xml.OpenDatabase();
        const std::optional<SecretText> element = ExportableProfile(xml, name, TunnelledUserName::Keep);
        return element ? WriteExportFile(file, element->text) : RESULT_NOT_FOUND;
    });
}

Result CProfileMgrPrivate::WriteExportFile(const char* file, std::string_view text)
{
    return ::WriteExportFile(file, text, EXPORT_FORMAT_90, ExportBody::Wrapped);
}

void CProfileMgrPrivate::DumpToTestFile(std::string_view text)
{
    static_cast<void>(WriteWholeFile("test_file.xml", text));
}
