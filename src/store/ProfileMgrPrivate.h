// The manager of a user's or the shared 9.0 database. Failures are result codes, and are traced when there is a logger.
#pragma once

#include "store/ProfileMgrBase.h"
#include "store/ProfileXml.h"

class CProfileMgrPrivate final : public ProfileMgrBase
{
public:
    // Each may be null. The user's name is part of the database's pass phrase.
    CProfileMgrPrivate(CEvTraceLogger* logger, const char* userName, const char* groupName);
    ~CProfileMgrPrivate() override
    {
        BackupDb();
        FreePacList();
    }

    // Without this the database is the user's own, in the folder that the installer set aside.
    Result SetDbFilePath(const char* path);

    // Loads the database, creating a missing one. RESULT_DB_RESTORED: it was damaged and has been replaced, but is not
    // loaded. RESULT_FAILED: it could not be read, and is untouched.
    Result Initialize();
    // Loads the database, and creates and changes nothing: RESULT_OK, RESULT_FILE_MISSING or RESULT_FAILED. After a
    // failure the destructor leaves the files alone too.
    Result InitializeWithoutRecovery();

    // Walks.

    // Sorted without regard to case.
    Result GetFirstTrustedServer(char* buffer, uint32_t size);
    Result GetNextTrustedServer(char* buffer, uint32_t size);
    Result GetFirstExcludedNetwork(char* buffer, uint32_t size);
    Result GetNextExcludedNetwork(char* buffer, uint32_t size);

    // The listed profiles that exist.
    Result GetFirstPreferredProfile(PROFILE_INFO* out) { return m_lists.m_PreferredList.First(CopyTo(out)); }
    Result GetNextPreferredProfile(PROFILE_INFO* out) { return m_lists.m_PreferredList.Next(CopyTo(out)); }

    // The two PAC walks share a cursor. *aidLength is the room in aid, and then the number of bytes copied.
    Result GetFirstPac(uint8_t* aid, uint32_t* aidLength, std::span<char> aidInfo, std::span<char> iid);
    Result GetNextPac(uint8_t* aid, uint32_t* aidLength, std::span<char> aidInfo, std::span<char> iid);
    Result GetFirstPacSkip(CPacData* out);
    Result SkipNextPac(CPacData* out);

    // Look-ups.

    Result ProfileExists(const char* name) const;
    Result GetProfile(const char* name, Profile* out) const { return CopyProfile(name, out, nullptr); }
    // A null password is not checked.
    Result GetProfileChecked(const char* name, Profile* out, const char* password) const;
    // The name is empty when the database has no last profile.
    Result GetLastProfile(char* buffer, uint32_t size, uint32_t* value) const;
    Result GetLastProfileRecord(Profile* out) const;

    // In all PAC operations an A-ID is its bytes in use, not its whole field.
    // Compares the first 16 bytes of the A-ID, all that a profile keeps, and the I-ID whatever the case of its domain.
    Result PacExists(std::span<const uint8_t> aid, const char* iid) const;
    // Compares both exactly. The PAC is the manager's, and valid until its next load or change.
    Result FindPac(std::span<const uint8_t> aid, const char* iid, const CPacData** out) const;

    // Case counts.
    Result IsNetworkExcluded(const char* ssid) const;
    Result IsTrustedServer(const char* name) const;

    // Without the profiles whose name holds kNameSeparator, which the name walk does hand out.
    uint32_t GetProfileCount() const { return CountNamedProfiles(); }
    uint32_t GetPacCount() const { return m_lists.m_Pacs.Count(); }
    uint32_t GetTrustedServerCount() const { return m_lists.m_TrustedServerList.Count(); }
    uint32_t GetExcludedNetworkCount() const { return m_lists.m_ExcludeList.Count(); }

    // Changes.

    // Replaces the named profile, or adds record and makes it the last preferred one. These two fill the stored forms
    // of the keys in record.
    Result SaveProfile(const char* name, Profile* record);
    Result UpdateProfile(const char* name, Profile* record);
    // SaveProfile for each, as one change: every change reads and writes the whole database. RESULT_PROFILE_EXISTS,
    // and nothing saved, when one would replace another.
    Result SaveNewProfiles(std::span<Profile> records);
    Result DeleteProfile(const char* name);
    Result RenameProfile(const char* oldName, const char* newName);
    Result SetPreferredProfiles(const PROFILE_NAME_LIST* list);

    // Fails for a name that the database would read differently, such as one that begins with kNoLastProfile.
    Result SetLastProfile(const char* name, uint32_t value);
    // An exception that is no CProfileXmlException passes to the caller.
    Result ClearLastProfile();

    // Replaces the PAC of the same authority and initiator.
    Result SavePac(const CPacData* pac);
    Result DeletePac(std::span<const uint8_t> aid, const char* iid);

    // A name may be listed more than once; a removal takes one of them.
    Result AddTrustedServer(const char* name);
    Result RemoveTrustedServer(const char* name);
    Result ClearTrustedServers();
    Result AddExcludedNetwork(const char* ssid);
    Result RemoveExcludedNetwork(const char* ssid);
    Result ClearExcludedNetworks();

    // Import and export.

    Result ImportWithImporters(const char* file);
    Result ImportFromExistingFile(const char* file);
    Result ImportProfileFile(const char* file, bool overwrite);
    // Without save the import stays remembered.
    Result ImportAndGetProfile(const char* file, Profile* out, bool overwrite, bool save);
    // Stores the remembered import. A null password is not checked.
    Result ImportProfileChecked(const char* file, const char* password, Profile* out, bool overwrite);
    Result ExportProfile(const char* name, const char* file);
    // Marks the last profile, in memory only, as an imported one.
    void SetImportedName(const std::string& text);

    static Result WriteExportFile(const char* file, std::string_view text);
    static void DumpToTestFile(std::string_view text);

    // user with its domain or realm in upper case; empty unless it fits size bytes with a terminator.
    static std::string NormalizeUserName(std::string_view user, size_t size);

    // Other places for a profile folder. Each is empty when it cannot be named; the first is created, or else empty.
    static std::string BuildMachineWlanFolder();
    static std::string BuildAllUsersWlanFolder();
    std::string BuildUserWlanFolder() const;

private:
    struct Lists
    {
        Walk<CPacData> m_Pacs;
        std::optional<LastProfile> m_lastProfile;
        Walk<PROFILE_INFO> m_PreferredList;
        Walk<std::string> m_ExcludeList;
        Walk<std::string> m_TrustedServerList;
    };

    struct Contents
    {
        std::vector<Profile> profiles;
        Lists lists;
    };

    static Contents ReadAll(CProfileXml& xml);
    static Walk<PROFILE_INFO> ReloadPreferredProfiles(CProfileXml& xml, std::span<const Profile> profiles);
    static Walk<std::string> ReloadExcludeList(CProfileXml& xml);
    static Walk<std::string> ReloadTrustedServerList(CProfileXml& xml);
    void Adopt(Contents contents);
    void FreePacList() { m_lists.m_Pacs = {}; }
    void SetLastProfileName(std::string name, int32_t value) { m_lists.m_lastProfile = {std::move(name), value}; }
    uint32_t CountNamedProfiles() const;
    void TryReading(const char* path) const override;
    void ReportError(uint32_t code, const char* text) const override;
    Result ReportNotFound() const;

    std::string LiveFolder() const;
    bool BuildSaveFolder() { return PrepareFolders(LiveFolder()); }
    void SetDbFolderFromPath(const std::string& path);

    const CPacData* FindPacOfUser(std::span<const uint8_t> aid, std::string_view iid, uint32_t comparedAidBytes) const;

    Result Change(const OperationAnswers& answers, const std::function<Result(CProfileXml&)>& edit);
    Result StoreImport(bool overwrite);

    std::optional<std::string> m_pszGroupName;
    Lists m_lists;
};
