// All the profile work of a run. The class spreads over files by job; each group below names its file.
#pragma once

#include "conversion/ChangeDbKey.h"
#include "frame/LogFile.h"
#include "frame/ProfileRecord.h"
#include "frame/ResultCodes.h"
#include "platform/File.h"
#include "sdk/PeerLink.h"
#include "sdk/WlanStore.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class CProfileMgrPrivate;
class FirstFailure;
class IniReader;
struct StoreFiles;

enum class ProfileKind
{
    Station = 0,
    Cp = 1, // addressed by the interface of the CP adapter
};

// In the program-files folder.
constexpr char kStationBackupFolder[] = R"(Orvik\WiFi\WLANProfiles.sav)";
constexpr char kCpBackupFolder[] = R"(Orvik\WiFi\WLANCPProfiles.sav)";

// What a Windows WLAN profile XML file turns out to be.
enum class ProfileXmlKind
{
    Unreadable, // which says nothing about its content
    Invalid,
    Station,
    Cp,
};

class CProfileConverter
{
public:
    // The log is lent, and may be null.
    explicit CProfileConverter(CLogFile* log);
    CProfileConverter(const CProfileConverter&) = delete;
    CProfileConverter& operator=(const CProfileConverter&) = delete;
    virtual ~CProfileConverter() = default;

    // ProfileConverter.cpp

    // Makes the bin folder the current directory and loads the libraries in it. Nothing else works before this.
    bool Initialize();
    UniqueModule LoadDll(const std::string& folder, const char* fileName);

    // A backslash and the last component of the common application-data folder.
    static std::optional<std::string> GetAppDataFolderName();
    // The name of the folder that holds the common application-data folder; empty when that is a drive.
    static std::optional<std::string> GetCommonProfileFolderName();
    // The name of the profile folder in a path that leads through a user's application-data folder.
    std::optional<std::string> GetUserFolderFromPath(const std::string& path) const;

    void DeleteFiles(const std::string& folder, const char* pattern, const FileFilter& keep = {});
    // Deletes the files in the folder, then the folder, which stays when anything is left in it.
    bool RemoveFolder(const std::string& folder, const FileFilter& keep = {});

    // "version.ini" of a profile folder. Reading fails when the text is empty, the default included.
    static Result WriteVersionIni(const std::string& folder, const char* key, const std::string& value);
    static Result ReadVersionIni(const std::string& folder, const char* key, const char* defaultValue,
                                 std::string& out);

    // LegacyConversion.cpp: the files of the generations before 9.0, in "WLANProfiles.sav" of each profile folder.

    // RESULT_OK when some user's profiles were converted. RESULT_NOTHING_DONE from Windows 6.0 on, where those
    // generations never ran.
    Result ConvertPre90Profiles();
    Result ConvertWinProfiles();
    // The steps for one user, in their order. ConvertProfiles answers the last save's result and counts the saved.
    Result LoadPreferredProfileList(const char* folder, const char* user);
    Result ConvertProfiles(const char* folder, const char* user, uint32_t& count);
    Result ConvertPreferredProfileList(const char* folder, const char* user);
    Result ConvertCommonPreferredProfileList(const char* folder, const char* user);
    Result ConvertLastAppliedProfile(const char* folder, const char* user);
    void FreePreferredProfileList();
    // -1 when the loaded list has no entry of exactly that name.
    int FindPreferredProfileIndex(std::string_view name) const;

    // Migration.cpp: the 9.0 stores into the profile manager.

    void RenameOrgFoldersToSav();
    // The administrator's store, then each user's. One that fails is kept and stops no other. Answers the status of
    // the last user who had a saved folder.
    Result Convert();
    Result Convert90to100ForAllUser();
    // Whether a store that was to move is kept, in this run, by a move that failed.
    bool HasKept90Store() const { return m_hasKept90Store; }
    // Everything in a loaded store, into the current profile manager. Answers the first failure.
    Result ConvertProfileList90To100(CProfileMgrPrivate& store);

    // Downgrade.cpp: the 10.0 databases back to 9.0 stores. Each answers its first failure. A store that fails keeps
    // its 10.0 database and stops no other.

    Result DowngradeDatabases(const char* version);
    // These fill the temporary database of one store; user is the name of its profile folder.
    Result DowngradeITProfiles100to90(const std::string& user, const char* version);
    Result DowngradeSharedProfiles100to90(const std::string& user, const char* version);
    Result DowngradeUserBasedProfiles100to90(const std::string& user, const char* version);
    // Everything that the open session yields, into a loaded store.
    Result DowngradeUserProfiles(CProfileMgrPrivate& store);
    // Puts each temporary database that this object has filled in the place of its store.
    Result RenameProfileDatabases(const char* version);
    Result CopySharedDbToUserDb();

    // ProfileManagerCalls.cpp: the functions of the profile manager library that are bound by name. Each answers the
    // library's result, RESULT_LIBRARY_NOT_LOADED or RESULT_FUNCTION_MISSING; InitProfileMgr folds the last two into
    // RESULT_FAILED.

    Result InitProfileMgr(const char* user, ProfileKind kind);
    void DestroyProfileMgr();
    Result SaveProfile(Profile* record, uint32_t flag);
    // Makes the record a PROFILE_TYPE_USER one.
    Result SaveLastAppliedProfile(Profile* record);
    Result SavePreferredProfileList(const PROFILE_NAME_LIST* list, uint32_t reserved, uint32_t type);
    Result ImportItProfileDb90to100(const char* file);
    Result AddTSListEntry(const char* name);
    Result SetPac(const CPacData* pac);
    Result AddToExcludeList(const char* ssid, uint32_t count);
    Result BackUpProfileDataBase(const char* folder);
    Result RestoreProfileDataBase(const char* folder);
    Result RemoveProfileDataBase();

    // SecureDbConversion.cpp. A database that cannot be converted is kept and logged; the caller is not told.

    // Towards the per-user key only while the administrator's database has no version.
    void ConvertDbEncryptionKey(DB_KEY_KIND target);
    // Of the databases under that kind of key, which they keep.
    void ConvertProfileDBToOrFrom12(DB_KEY_KIND kind, DbLayout layout);

    // VistaProfiles.cpp. Each answers RESULT_OK, also for CP profiles without a CP adapter, or a failure.

    Result BackUpVistaProfiles(ProfileKind kind);
    // From that folder of the program-files folder, or else from a legacy one. What was restored is deleted; a legacy
    // folder, which both kinds share, only once both have been restored from it.
    Result RestoreVistaProfiles(const char* backupFolder, ProfileKind kind);
    Result RemoveVistaProfiles(ProfileKind kind);
    // Whether a restore has a folder to work from.
    static bool HasVistaBackup(const char* backupFolder);

    // Win7Repair.cpp

    Result FixWin7Migration(const char* stationFolder, const char* cpFolder);
    static ProfileXmlKind ClassifyProfileXml(CMsProfileXml& parser, const std::string& path);
    static bool HasMigratedCpProfile(const std::string& interfacesFolder, CMsProfileXml& parser);

private:
    void FindCpAdapter(const std::string& binFolder);
    // A folder in the product's folder of a user's application data.
    std::string ProductFolder(const std::string& user, const char* name) const;

    bool ConvertLegacyFolder(const char* folder, const char* user, uint32_t& count);
    Result MoveLegacyProfile(const std::string& path, const Profile& record);
    bool LoadPreferredEntries(const IniReader& file, int count);
    // False, with the operation's closing lines, when the list is empty.
    bool StartListConversion(const char* operation);
    Result SaveLegacyList(const std::vector<std::string>& names, uint32_t type);
    // An entry whose profile the library holds counts as converted, as after an earlier run that was cut short. The
    // current profile manager is the user's.
    void MarkHeldPreferredProfiles();
    std::vector<std::string> ConvertedPreferredNames(uint32_t withType, uint32_t withoutType) const;
    bool IsPreferredListConverted() const;

    // No status for a user who is left alone.
    std::optional<Result> MigrateUser(const std::string& user);
    void RemoveMovedStore(const std::string& savedFolder, const StoreFiles& files);
    Result MoveUserStore(const std::string& user, const std::string& path);
    // False when the profiles after this one are not to be tried.
    bool MoveProfile(CProfileMgrPrivate& store, const char* name, FirstFailure& outcome);
    Result MigrateAdministrator(const std::string& user);
    Result MoveAdministratorStore(const std::string& user, const std::string& path);

    Result DowngradeStoresOf(const std::string& user, const char* version);
    Result CopyIntoUserStore(const std::string& userName, const std::string& temporary, const char* sharedOriginal,
                             const char* userOriginal);

    bool LacksAdapterFor(ProfileKind kind) const;
    Result BackUpWindowsStore(ProfileKind kind);
    Result RestoreWindowsStore(const char* backupFolder, ProfileKind kind);
    // After a restore from a legacy folder: whether the other kind has been restored from it in this run too.
    bool HasRestoredBothKinds(const std::string& legacyFolder, ProfileKind kind);
    Result RepairBackups(const std::string& stationBackup, const std::string& cpBackup);
    bool ReimportArchive(const std::string& interfacesFolder, CMsProfileXml& parser, const std::string& stationBackup,
                         const std::string& cpBackup);

    // Looks the function up and hands it to call. When it is missing, wrapper and loggedName, if given, are logged.
    template <class Function, class Call>
    Result CallByName(const char* name, const char* wrapper, const char* loggedName, Call call);

    UniqueModule m_hProfileMgrDll;
    UniqueModule m_hPanDll;
    decltype(&WifiPanGetPanAdapter) m_pfWifiPanGetPanAdapter = nullptr;
    const GUID* m_pCPGuidInterfacePointer = nullptr; // into m_PanAdapterInfo; null without a CP adapter
    PAN_ADAPTER_INFO m_PanAdapterInfo = {};
    CLogFile* m_pLog;
    std::string m_szAppDataLeaf; // what leads from a profile folder to its application data

    // The legacy preferred list of the user being converted: its "Count", and three things about each entry loaded.
    int m_nPreferredCount = 0;
    std::vector<std::string> m_ppPreferredNames;
    std::vector<bool> m_pPreferredConverted;
    std::vector<uint32_t> m_pPreferredTypes;
    bool m_bPreLogonListSaved = false;
    bool m_bPersistentListSaved = false;

    // The temporary databases of the downgrade that are complete. "version.ini" says so too, but users can write it.
    std::set<std::string> m_completeCopies;

    bool m_hasKept90Store = false;

    // The legacy folder that station profiles were restored from in this run. It holds the CP profiles too.
    std::string m_stationsRestoredFrom;
};

// The library's current profile manager, destroyed on every way out.
class ProfileMgrScope
{
public:
    ProfileMgrScope(CProfileConverter& converter, const char* user, ProfileKind kind);
    ProfileMgrScope(const ProfileMgrScope&) = delete;
    ProfileMgrScope& operator=(const ProfileMgrScope&) = delete;
    ~ProfileMgrScope();

    explicit operator bool() const { return m_created; }

private:
    CProfileConverter& m_converter;
    bool m_created;
};
