#include "store/ProfileMgrBase.h"

#include "frame/ProductNames.h"
#include "platform/File.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "store/ProfileFields.h"

#include <new>

namespace
{

// These say that the document is not what it should be. The others come from calls that failed, and say nothing
// about it.
bool ShowsDamage(const CProfileXmlException& failure)
{
    constexpr uint32_t kCodes[] = {CXmlParseException::kCode,
                                   CXmlGetLastProfileNodeException::kCode,
                                   CXmlSelectProfilesNodeException::kCode,
                                   CXmlUnknownDataTypeException::kCode,
                                   CXmlEmptyNodeException::kCode,
                                   CXmlSelectPacDataNodeException::kCode};
    return std::ranges::count(kCodes, failure.GetErrorCode()) != 0;
}

} // namespace

ProfileMgrBase::ProfileMgrBase(const DatabaseFormat& format, const char* fileName, CEvTraceLogger* logger,
                               const char* userName)
    : m_pLogger(logger), m_format(format), m_fileName(fileName)
{
    if (userName)
        m_pszUserName = userName;
}

Result ProfileMgrBase::RefuseParameters() const
{
    ReportError(RESULT_INVALID_PARAMETER, kInvalidParameterText);
    return RESULT_INVALID_PARAMETER;
}

Result ProfileMgrBase::ReportNoMemory(Result answer) const
{
    ReportError(RESULT_OUT_OF_MEMORY,
                "Fatal error occurred while creating a CXmlProfile object - Maybe available memory amount is limited!");
    return answer;
}

std::string ProfileMgrBase::GetDbFilePath() const
{
    return m_pszDbPath.value_or(JoinPath(m_szFolder, m_fileName));
}

bool ProfileMgrBase::FileExists(const char* path, bool anyKind)
{
    return path && PathExists(path, anyKind);
}

bool ProfileMgrBase::CreateFolder(const char* path)
{
    return path && CreateFolderIfMissing(path);
}

bool ProfileMgrBase::CreateFolderTree(const char* path)
{
    return path && CreateFolderPath(path);
}

void ProfileMgrBase::UseSavedFolder(const std::string& liveFolder)
{
    m_szFolder = JoinPath(ParentPath(liveFolder), kSavedProfilesFolder, "");
}

bool ProfileMgrBase::PrepareFolders(const std::string& liveFolder)
{
    UseSavedFolder(liveFolder);
    const bool exists = CreateFolderTree(liveFolder.c_str());
    HidePath(liveFolder);
    return exists;
}

void ProfileMgrBase::CreateEmptyDatabase(const std::string& path) const
{
    XmlDatabase::WriteDatabase(m_format, path.c_str(), UserText(), m_format.emptyDocument);
}

Result ProfileMgrBase::RunOperation(const OperationAnswers& answers,
                                    const std::function<Result(const char*)>& operation)
{
    const auto run = [&] {
        try
        {
            const std::string path = GetDbFilePath();
            if (path.empty())
                return RESULT_FAILED;
            if (!answers.missingFile || PathExists(path))
                return operation(path.c_str());
            CreateEmptyDatabase(path);
            return *answers.missingFile;
        }
        catch (const CProfileXmlException&)
        {
            return answers.xmlFailure;
        }
        catch (const std::bad_alloc&)
        {
            if (!answers.noMemory)
                throw;
            return ReportNoMemory(*answers.noMemory);
        }
    };
    return answers.otherFailure ? Guard(run, [&] { return *answers.otherFailure; }) : run();
}

Result ProfileMgrBase::LoadOrRecover(const std::function<void(const char*)>& load)
{
    m_bLoadFailed = true;
    const auto loadOrRecover = [&](const char* path) {
        try
        {
            load(path);
            m_bLoadFailed = false;
            return RESULT_OK;
        }
        catch (const CProfileXmlException& failure)
        {
            if (!ShowsDamage(failure))
                return RESULT_FAILED;
            ReportError(RESULT_INVALID_PROFILE,
                        "The profile database is corrupted. Trying to recover DB from the back-up DB!");
            const Result result = Recover();
            if (result == RESULT_DB_RESTORED)
                ReportError(TRACE_DB_RECOVERED, "Successfully recovered from a corrupted profile database!");
            return result;
        }
        catch (const CCapiEncrypterException& failure)
        {
            // The cipher takes any bytes, so a file that is there may well be healthy: locked, for instance.
            const bool isLost = failure.GetErrorCode() == CNotOpenCiphertextFileException::kCode && IsMissing(path);
            return isLost ? Recover() : RESULT_FAILED;
        }
    };
    return RunOperation({std::nullopt, RESULT_FAILED, RESULT_FAILED, RESULT_OUT_OF_MEMORY}, loadOrRecover);
}

Result ProfileMgrBase::Recover()
{
    if (m_bDbRecreated)
        return RESULT_FAILED;
    RestoreDbFromBackup();
    return RESULT_DB_RESTORED;
}

void ProfileMgrBase::RestoreDbFromBackup()
{
    const std::string path = GetDbFilePath();
    if (path.empty())
        return;
    if (!std::exchange(m_bBackupRestored, true))
    {
        // A store that was written under another user text only looks damaged, and its backup does too.
        CopyIfReadable(path + kBackupSuffix, path);
        return;
    }
    CreateEmptyDatabase(path);
    m_bDbRecreated = true;
}

void ProfileMgrBase::BackupDb() noexcept
{
    IgnoreExceptions([this] {
        const std::string path = GetDbFilePath();
        if (m_bLoadFailed || path.empty())
            return;
        if (IsMissing(path))
            CreateEmptyDatabase(path);
        else
            CopyIfReadable(path, path + kBackupSuffix);
    });
}

void ProfileMgrBase::CopyIfReadable(const std::string& source, const std::string& target) const
{
    IgnoreExceptions([&] {
        TryReading(source.c_str());
        static_cast<void>(CopyWholeFile(source, target));
    });
}

Result ProfileMgrBase::GetFirstProfileName(char* buffer, uint32_t size)
{
    m_Profiles.Rewind();
    return GetNextProfileName(buffer, size);
}

Result ProfileMgrBase::GetNextProfileName(char* buffer, uint32_t size)
{
    if (!buffer)
        return RefuseParameters();
    return m_Profiles.Step([&](const Profile& record) { SetField({buffer, size}, FieldText(record.Name)); });
}

const Profile* ProfileMgrBase::FindRecord(std::span<const Profile> records, std::string_view name)
{
    const Profile* similar = nullptr;
    for (const Profile& record : records)
    {
        if (FieldText(record.Name) == name)
            return &record;
        if (!similar && EqualsIgnoreCase(FieldText(record.Name), name))
            similar = &record;
    }
    return similar;
}

const Profile* ProfileMgrBase::FindRecord(const char* name) const
{
    return name ? FindRecord(m_Profiles.Items(), name) : nullptr;
}

std::string ProfileMgrBase::StoredName(const char* name) const
{
    const Profile* const record = FindRecord(name);
    return record ? ProfileName(*record) : std::string(OrEmpty(name));
}

Result ProfileMgrBase::FindProfileName(std::span<char> name) const
{
    const Profile* const record = FindRecord(m_Profiles.Items(), FieldText(name));
    if (!record)
        return RESULT_NOT_FOUND;
    SetField(name, FieldText(record->Name));
    return RESULT_PROFILE_EXISTS;
}

Result ProfileMgrBase::CopyProfile(const char* name, Profile* out, const char* password) const
{
    if (!name || !out)
        return RESULT_INVALID_PARAMETER;
    const Profile* const record = FindRecord(name);
    if (!record)
        return RESULT_NOT_FOUND;
    if (password && FieldText(record->Password) != password)
        return RESULT_WRONG_PASSWORD;
    *out = *record;
    DecodePskHex(out);
    return RESULT_OK;
}

std::vector<PROFILE_INFO> ProfileMgrBase::BuildProfileInfoList(
    std::span<const Profile> records, const std::function<std::vector<std::string>()>& readNames)
{
    std::vector<PROFILE_INFO> summaries;
    ReadOptionalList([&] {
        for (const std::string& name : readNames())
        {
            if (const Profile* const record = FindRecord(records, name))
                summaries.push_back(SummarizeProfile(*record));
        }
    });
    return summaries;
}

void ProfileMgrBase::ReadOptionalList(const std::function<void()>& read)
{
    try
    {
        read();
    }
    catch (const CXmlEmptyNodeException&)
    {
    }
}

void ProfileMgrBase::EncodeSecrets(Profile& record)
{
    if (record.UserAlgorithm == KEY_FORM_PASSPHRASE)
        EncodeWepKeysHex(&record);
    if (record.PskUserAlgorithm == KEY_FORM_PASSPHRASE)
        EncodePskHex(&record);
}

void ProfileMgrBase::DecodeAllSecrets(std::span<Profile> records)
{
    for (Profile& record : records)
    {
        if (record.UserAlgorithm != KEY_FORM_PASSPHRASE)
            continue;
        DecodeWepKeysHex(&record);
        DecodePskHex(&record);
    }
}
