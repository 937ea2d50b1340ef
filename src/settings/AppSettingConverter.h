// Carries the application settings, registry values and INI files, from one product generation to another.
//
// Any step may fail and the process may end at any point, so:
//
//  - A file that cannot be read is never taken for an empty one, and a source goes only after its values have arrived.
//  - What tells the earlier generation apart goes last, in RemoveVersionMarker. Until then another run takes the same
//    road, and every step may meet what it has converted before.
#pragma once

#include "frame/LogFile.h"
#include "platform/Ini.h"

#include <cstdint>
#include <optional>
#include <string>

enum class PREV_VERSION_CODE
{
    None = 0, // or not recognised
    Pre9 = 1,
    Direct9x = 2, // the 9.x settings are in the saved folders
    Saved9x = 3,  // they are in the live folders, where a downgrade's "version.ini" marks them
    V10 = 4,
    V11 = 5,
    V12 = 6,
    V13 = 7,
};

enum class SettingsStatus : uint32_t
{
    Ok = 0,
    KeyFailed = 1,
    ValueFailed = 2,
    StringReadFailed = 3,
    IniWriteFailed = 4,
    BackupFailed = 5,
    NoUserAppData = 6,
    NoCommonAppData = 7,
    NoProfilesFolder = 8,
};

// What every generation's converter shares. An appData is an application-data folder itself, not a folder in it.
class CAppSettingConverter
{
public:
    CAppSettingConverter(const CAppSettingConverter&) = delete;
    CAppSettingConverter& operator=(const CAppSettingConverter&) = delete;
    virtual ~CAppSettingConverter() = default;

    // The steps of one generation; CVantuSetting describes them.
    virtual bool GetUninstallSavedVersion();
    virtual void DowngradeIni100To90() {}
    virtual bool ConvertItSettingsIni(PREV_VERSION_CODE /*code*/) { return true; }
    virtual bool UpdateUserIni90To100(bool /*fromSaved*/, const std::string& /*appData*/) { return true; }
    virtual SettingsStatus SaveUserSettingsForDowngrade() { return SettingsStatus::Ok; }
    virtual void UpgradeRegistry9xTo10x(bool /*direct*/) {}
    virtual LSTATUS CleanSavedRegistry() { return ERROR_SUCCESS; }
    virtual void GetTalvoVersion() { m_versionCode = PREV_VERSION_CODE::None; }

    // Valid after GetTalvoVersion.
    PREV_VERSION_CODE GetVersionCode() const { return m_versionCode; }

    // InstallConversion.cpp

    // The settings phase of an installation. A failure in one profile folder is logged and is not in the status.
    SettingsStatus Convert();
    SettingsStatus ConvertUserProfiles();
    // Convert leaves the saved registry trees in place, and logs the reason.
    void KeepSavedTrees(std::string reason);
    // Makes the next run stop detecting 9.x, unless Convert left settings for it or the profile work, which the
    // caller tells, left a store. Call it when everything that depends on the version code is done.
    void RemoveVersionMarker(bool storesAreMoved = true);

    // Services.cpp. Both answer 0 when the program did not start, and a SettingsStatus without a bin folder.

    uint32_t ShutDownServices();
    uint32_t RestartServices();
    static bool IsWindowsVista();

    // SavedRegistry.cpp

    SettingsStatus ConvertSavedRegistrySettings();
    SettingsStatus ConvertGuiRegistrySettings();
    SettingsStatus ConvertSsoSettings();
    // Forms the paths of the administrator's file, and backs it up.
    SettingsStatus PrepareITSettingsFile();
    void PreserveSupportInfo();
    void PreserveFrmkPassword();
    // Copies the running user's tray-icon setting to that key of a user's file.
    void UpdateUserSettingFile(const char* key, const std::string& file);
    static DWORD ReadFeatureSet1();
    static DWORD ReadFeatureSet2();

    // UserSettings.cpp

    void DowngradeUserIni100To90(const std::string& file);
    void AddDefaultUserSettings(const std::string& appData);
    // Gives a key of the user's file the template's number.
    SettingsStatus SyncUserSetting(const char* key, const std::string& userFile);
    static SettingsStatus DeleteCurrentUserSettingsIni();

    // ItSettings.cpp

    // Adds five values of a 9.x file to the administrator's file, which PrepareITSettingsFile has named.
    SettingsStatus ConvertItSettings(const std::string& sourceFile);

    // AppSettingConverter.cpp. A read that fails leaves out as it is.

    static SettingsStatus ReadRegDword(HKEY root, const std::string& subKey, const char* name, DWORD& out);
    // A value of more than byteLimit bytes, or of more than 511, is refused.
    static SettingsStatus ReadRegString(HKEY root, const std::string& subKey, const char* name, std::string& out,
                                        DWORD byteLimit);
    static SettingsStatus WriteRegDword(HKEY root, const std::string& subKey, const char* name, DWORD number);
    static SettingsStatus WriteRegString(HKEY root, const std::string& subKey, const char* name,
                                         const std::string& text);
    // Under HKEY_LOCAL_MACHINE; 0 when it cannot be read.
    static DWORD GetRegDword(const std::string& subKey, const char* name);
    static SettingsStatus WriteIniDword(const std::string& file, const char* section, const char* key, DWORD number);
    static SettingsStatus WriteIniString(const std::string& file, const char* section, const char* key,
                                         const std::string& text);
    // The last component of the running user's application-data folder.
    static std::optional<std::string> GetAppDataFolderName();
    // Deletes the files directly in the folder, and then the folder if that left it empty.
    void DeleteFolderFiles(const std::string& folder);
    // Forms the paths of the template.
    SettingsStatus PrepareSettingsFile();

protected:
    // The log is lent and may be null.
    explicit CAppSettingConverter(CLogFile* log);

    static SettingsStatus ReadBinFolder(std::string& out);
    // What leads from a profile folder to its application data before Windows 6.0, and that folder of a user.
    static std::string AppDataLeaf();
    static std::string AppDataOf(const std::string& profileFolderName);
    bool ComesFrom9x() const;
    bool IsAllUsersFolder() const;

    // Creates the folder, hidden, and those above it. Logs a failure.
    bool CreateSettingsFolder(const std::string& folder);
    void LogSettingsFileInUse(const std::string& file, bool exists);
    // These log that a file is kept as it is, and why. They answer false, for the caller to pass on.
    bool ReportUnreadable(const std::string& file);
    bool ReportUnwritten(const std::string& file);

    bool CopySettingsFile(const std::string& source, const std::string& target);
    void WriteUserIni90(const std::string& source, const std::string& target);

    CLogFile* m_pLog;
    std::string m_savedTargetVersion;
    bool m_versionFileUnreadable = false; // the live files may then have the 9.x layout
    PREV_VERSION_CODE m_versionCode = PREV_VERSION_CODE::None;
    std::string m_templateFile;
    std::string m_profileFolderName; // of the folder being converted
    std::string m_commonAppData;

private:
    enum class FolderOutcome
    {
        Converted,
        Skipped, // another run would do no better
        Failed,
    };

    FolderOutcome ConvertProfileFolder(const std::string& appData);
    bool ConvertAllUsersFolder();
    bool ConvertUserFolder(const std::string& appData, bool hasFile);
    bool MoveSavedUserSettings(const std::string& appData);
    bool CopyTemplate();
    void RetireSavedFolder(const std::string& appData);
    void RemoveSavedTrees();

    void ConvertGuiPolicies();
    void ConvertConnectionPolicies();
    void ConvertTranscript();
    SettingsStatus ConvertSsoPolicies(DWORD savedFeatures);
    void FinishWithItBackup(bool restore);
    void PreserveValue(const char* operation, const std::string& source, const std::string& target, const char* name,
                       std::optional<DWORD> type);
    void NoteWrite(bool written, const std::string& key, const char* name);

    std::string m_settingsFile; // of the folder being converted
    std::string m_templateBackupFile;
    std::string m_itSettingsFile;
    std::string m_itBackupFile;
    bool m_madeItBackup = false;
    bool m_itSettingsAwaitUpgrade = false;
    bool m_everyFolderConverted = false;
    std::string m_whySavedTreesStay; // empty when they may go
};
