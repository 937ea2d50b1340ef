// What the managers of the two kinds of 9.0 database have in common.
//
// A manager keeps a copy of its database in memory and changes the file one operation at a time. A change answers
// RESULT_OK only when it is in the file. After any other answer the file and the copy are as they were, unless the
// operation says otherwise. A manager that knows neither a file nor a folder fails, and creates nothing.
//
// Profiles are looked up by name without regard to case; an exact match comes first.
#pragma once

#include "store/ExportFile.h"
#include "store/KeyForms.h"
#include "store/ProfileImporter.h"
#include "store/ProfileRules.h"
#include "store/Walk.h"
#include "store/XmlDatabase.h"

#include <functional>

// What an operation answers when it cannot do its work. Nothing means: go on, or let the exception pass.
struct OperationAnswers
{
    std::optional<Result> missingFile = {}; // an empty database is created in either case
    Result xmlFailure = RESULT_FAILED;
    std::optional<Result> otherFailure = {};
    std::optional<Result> noMemory = {};
};

class ProfileMgrBase
{
public:
    ProfileMgrBase(const ProfileMgrBase&) = delete;
    ProfileMgrBase& operator=(const ProfileMgrBase&) = delete;

    // Empty when it is not known.
    std::string GetDbFilePath() const;

    // Names are cut to the buffer. Every load and change rewinds all walks.
    Result GetFirstProfileName(char* buffer, uint32_t size);
    Result GetNextProfileName(char* buffer, uint32_t size);

    // RESULT_PROFILE_EXISTS, with name changed to the stored spelling, or RESULT_NOT_FOUND.
    Result FindProfileName(std::span<char> name) const;

    // Has the plug-ins read a file, and remembers the profile for the imports that store it.
    Result ImportWithImporters(const char* file);
    // The same, but RESULT_IMPORT_HAS_PASSWORD asks for the import that takes a password.
    Result ImportFromExistingFile(const char* file);

    static Result ValidateProfile(const Profile* record) { return ::ValidateProfile(*record); }
    static bool WepKeysInUse(const Profile* record) { return ::WepKeysInUse(*record); }
    static bool IsPskValid(const Profile* record) { return ::IsPskValid(*record); }
    static bool IsWepKeyValid(const Profile* record) { return ::IsWepKeyValid(*record); }
    static void ClearUnusedSecurityFields(Profile* record) { ::ClearUnusedSecurityFields(*record); }

    static void EncodeWepKeysHex(Profile* record) { ::EncodeWepKeysHex(*record); }
    static void DecodeWepKeysHex(Profile* record) { ::DecodeWepKeysHex(*record); }
    static void EncodePskHex(Profile* record) { ::EncodePskHex(*record); }
    static void DecodePskHex(Profile* record) { ::DecodePskHex(*record); }

    static void BuildExportKeyBlock(const char* text, EXPORT_FILE_HEADER& header)
    {
        ::BuildExportKeyBlock(text, header);
    }
    static uint32_t ComputeFileChecksum(std::string_view plaintext) { return ::ComputeFileChecksum(plaintext); }

protected:
    ProfileMgrBase(const DatabaseFormat& format, const char* fileName, CEvTraceLogger* logger, const char* userName);
    virtual ~ProfileMgrBase() = default;

    // Reads the whole of an existing database without tracing or keeping anything, and throws when it cannot.
    virtual void TryReading(const char* path) const = 0;
    virtual void ReportError(uint32_t /*code*/, const char* /*text*/) const {}

    const char* UserText() const { return m_pszUserName ? m_pszUserName->c_str() : nullptr; }
    Result RefuseParameters() const;
    Result ReportNoMemory(Result answer) const;

    // The file.

    static bool FileExists(const char* path, bool anyKind);
    static bool CreateFolder(const char* path);
    static bool CreateFolderTree(const char* path);

    // The database lies in the folder that the installer set aside in place of liveFolder.
    void UseSavedFolder(const std::string& liveFolder);
    // The same, after creating and hiding liveFolder. Answers whether that exists.
    bool PrepareFolders(const std::string& liveFolder);

    // Calls operation with the path of the database.
    Result RunOperation(const OperationAnswers& answers, const std::function<Result(const char* path)>& operation);

    // One change. The edited document is read before it is saved, so that no file is written which the manager could
    // not load, and what was read is adopted only afterwards, so that the copy never runs ahead of the file.
    template <class Xml>
    static Result EditAndSave(Xml& xml, const char* path, const auto& edit, auto read, auto adopt)
    {
        const ScopeExit discard([&] { xml.DiscardChanges(); });
        xml.OpenDatabase();
        if (const Result result = edit(xml); result != RESULT_OK)
            return result;
        auto contents = read(xml);
        xml.SaveDatabase(path);
        adopt(std::move(contents));
        return RESULT_OK;
    }

    // Calls load with the path of the database. A damaged file is replaced, the first time by its backup and the second
    // time by an empty database; the answer is then RESULT_DB_RESTORED, and the new file is not loaded.
    Result LoadOrRecover(const std::function<void(const char* path)>& load);
    void RestoreDbFromBackup();

    // Copies a readable database over its backup, or creates a missing one. Does nothing after a failed load.
    void BackupDb() noexcept;

    // The profiles.

    static const Profile* FindRecord(std::span<const Profile> records, std::string_view name);
    const Profile* FindRecord(const char* name) const;
    // The spelling under which the document knows the profile; name itself when there is none.
    std::string StoredName(const char* name) const;
    Result CopyProfile(const char* name, Profile* out, const char* password) const;

    // The summaries of the named profiles that exist, in the order of the names.
    static std::vector<PROFILE_INFO> BuildProfileInfoList(std::span<const Profile> records,
                                                          const std::function<std::vector<std::string>()>& readNames);

    // Calls read, for which a list that the document lacks is an empty one. Every other failure is thrown.
    static void ReadOptionalList(const std::function<void()>& read);

    static void EncodeSecrets(Profile& record);
    static void DecodeAllSecrets(std::span<Profile> records);

    static constexpr Result ResultOf(bool succeeded) { return succeeded ? RESULT_OK : RESULT_FAILED; }

    // Import and export.

    // Makes m_ImportRecord the importable profile of file, reading it unless an import is remembered.
    Result PrepareImport(const char* file);
    // Whether file is the remembered import, and password opens it.
    Result CheckRememberedImport(const char* file, const char* password) const;
    // Both pass answer on and, unless it is RESULT_FAILED, copy the imported record. The second forgets the import.
    Result ShowImport(Result answer, Profile* out) const;
    Result FinishImport(Result answer, Profile* out);
    void SetImportFileName(const char* file);
    void FreeImportFileName() { m_pszImportFile.reset(); }

    enum class TunnelledUserName
    {
        Keep,
        Blank,
    };
    // The element of the profile with exactly that name, with its credentials blanked.
    static std::optional<SecretText> ExportableProfile(XmlDatabase& xml, const char* name, TunnelledUserName userName);

    std::string m_szFolder;
    std::optional<std::string> m_pszDbPath; // comes before m_szFolder
    std::optional<std::string> m_pszUserName;
    CEvTraceLogger* const m_pLogger;
    Walk<Profile> m_Profiles;
    Profile m_ImportRecord;
    bool m_bLoadFailed = false;
    bool m_bBackupRestored = false;
    bool m_bDbRecreated = false;

private:
    void CreateEmptyDatabase(const std::string& path) const;
    void CopyIfReadable(const std::string& source, const std::string& target) const;
    Result Recover();

    const DatabaseFormat& m_format;
    const char* const m_fileName;
    std::optional<std::string> m_pszImportFile;
    std::optional<CProfileImporter> m_pImporter;

    // Held so that COM and the crypto provider are not loaded and unloaded again for every operation.
    ComApartment m_apartment;
    UniqueCryptProvider m_provider = CCapiEncrypter::AcquireProvider();
};
