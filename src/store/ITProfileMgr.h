// The manager of the administrator's 9.0 database. It traces nothing itself.
//
// A CCapiEncrypterException passes to the caller, except from OpenDatabase, ReopenDatabase, SaveProfile and
// ImportExportedDatabase.
#pragma once

#include "store/ITProfileXml.h"
#include "store/ProfileMgrBase.h"

class CITProfileMgr final : public ProfileMgrBase
{
public:
    // The logger is for the plug-ins' importer, and may be null.
    CITProfileMgr(CEvTraceLogger* logger, const char* userName);
    ~CITProfileMgr() override { BackupDatabase(); }

    // Loads an existing file, which is the manager's database from then on.
    Result OpenDatabase(const char* path);
    // Loads the database again, and repairs a damaged one. Like the exports and ImportExportedDatabase, it takes the
    // one that the installer set aside when none was opened.
    Result ReopenDatabase();

    Result GetFirstProfileInfo(PROFILE_INFO* out) { return m_lists.m_Summaries.First(CopyTo(out)); }
    Result GetNextProfileInfo(PROFILE_INFO* out) { return m_lists.m_Summaries.Next(CopyTo(out)); }
    // The listed profiles that exist.
    Result GetFirstPersistentProfile(PROFILE_INFO* out) { return m_lists.m_PersistentList.First(CopyTo(out)); }
    Result GetNextPersistentProfile(PROFILE_INFO* out) { return m_lists.m_PersistentList.Next(CopyTo(out)); }
    Result GetFirstPreLogonProfile(PROFILE_INFO* out) { return m_lists.m_PreLogonList.First(CopyTo(out)); }
    Result GetNextPreLogonProfile(PROFILE_INFO* out) { return m_lists.m_PreLogonList.Next(CopyTo(out)); }
    Result GetFirstPostLogonProfile(PROFILE_INFO* out) { return m_lists.m_PostLogonList.First(CopyTo(out)); }
    Result GetNextPostLogonProfile(PROFILE_INFO* out) { return m_lists.m_PostLogonList.Next(CopyTo(out)); }

    Result FindProfile(const char* name) const { return FindRecord(name) ? RESULT_PROFILE_EXISTS : RESULT_NOT_FOUND; }
    // A null password is not checked.
    Result GetProfile(const char* name, Profile* out, const char* password) const;
    Result GetProfileRecord(const char* name, Profile* out) const { return GetProfile(name, out, nullptr); }
    uint32_t GetProfileCount() const { return CountProfiles(); }
    // listType is one bit of ProfileType, and the name is compared exactly.
    bool IsInList(std::string_view name, uint32_t listType) const;

    // Adds record or replaces the named profile, and lets the lists follow its ProfileType. A type with no bit but
    // PROFILE_TYPE_ADMINISTRATOR is refused with RESULT_FAILED, and the named profile is then deleted.
    // These two fill the stored forms of the keys in record.
    Result SaveProfile(const char* name, Profile* record);
    Result UpdateProfile(const char* name, Profile* record);
    Result DeleteProfile(const char* name);
    Result RenameProfile(const char* oldName, const char* newName);

    // A null list is an empty one.
    Result SetPersistentList(const PROFILE_NAME_LIST* list) { return SetList(&CITProfileXml::SetPersistentList, list); }
    Result SetPreLogonList(const PROFILE_NAME_LIST* list) { return SetList(&CITProfileXml::SetPreLogonList, list); }
    Result SetPostLogonList(const PROFILE_NAME_LIST* list) { return SetList(&CITProfileXml::SetPostLogonList, list); }

    // Both change the lists and the profile's type by the bits of mask. Without such a profile the lists change all
    // the same, and the answer is RESULT_NOT_FOUND. A profile that is left on no list is deleted.
    Result AddProfileToLists(const char* name, uint32_t mask);
    Result RemoveProfileFromLists(const char* name, uint32_t mask);

    Result ExportDatabase(const char* file);
    // Makes the body of a file from ExportDatabase the database.
    Result ImportExportedDatabase(const char* file);
    Result ExportProfile(const char* name, const char* file);

    Result ImportProfileFile(const char* file, bool overwrite);
    // Stores the remembered import. A null password is not checked.
    Result ImportProfileFileWithPassword(const char* file, const char* password, Profile* out, bool overwrite);

    static Result WriteLegacyExportFile(const char* file, std::string_view text);
    static Result WriteExportFile(const char* file, std::string_view text);

private:
    struct Lists
    {
        Walk<PROFILE_INFO> m_Summaries;
        Walk<PROFILE_INFO> m_PersistentList;
        Walk<PROFILE_INFO> m_PreLogonList;
        Walk<PROFILE_INFO> m_PostLogonList;
    };

    struct Contents
    {
        std::vector<Profile> profiles;
        Lists lists;
    };

    enum class ListChange
    {
        Add,
        Remove,
    };

    static Contents ReadContents(CITProfileXml& xml);
    static Lists ReloadLists(CITProfileXml& xml, std::span<const Profile> profiles);
    static void DecodeAllProfiles(std::span<Profile> records) { DecodeAllSecrets(records); }
    uint32_t CountProfiles() const { return m_Profiles.Count(); }
    void Refresh(Contents contents);
    void TryReading(const char* path) const override;

    void InitDatabaseFolder();
    void BackupDatabase() { BackupDb(); }
    void RestoreDatabaseBackup() { RestoreDbFromBackup(); }

    Result Change(const OperationAnswers& answers, const std::function<Result(CITProfileXml&)>& edit);
    Result Export(const std::function<Result(CITProfileXml&)>& write);
    Result SetList(void (CITProfileXml::*set)(const PROFILE_NAME_LIST*), const PROFILE_NAME_LIST* list);
    Result ChangeLists(const char* name, ListChange change, uint32_t mask);
    static void ApplyProfileFlagChanges(CITProfileXml& xml, const std::string& name, uint32_t oldType,
                                        uint32_t newType);
    Result StoreImport(bool overwrite);

    Lists m_lists;
};
