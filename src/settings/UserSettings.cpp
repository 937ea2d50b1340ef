// A user's "Settings.ini": its two layouts, and the way from each to the other.
#include "frame/FixedValues.h"
#include "frame/UserFolders.h"
#include "sdk/UserCfg.h"
#include "settings/SettingsPlaces.h"
#include "settings/VantuSetting.h"

namespace
{

constexpr char kEaseOfUseSection[] = "EOU";
constexpr char kChecksumSection[] = "ChkSum";
constexpr char kEventSection[] = "WEV_USER_SETTINGS";

constexpr DWORD kUpgradeValueSize = MAX_PATH + 1;
constexpr DWORD kDowngradeValueSize = MAX_PATH;

struct UserKey
{
    const char* section;
    const char* name;
    const char* initial = nullptr; // only for a key that 9.x does not have
};

// The 10.x layout, in the order of the file.
constexpr UserKey kUserKeys[] = {
    {kOwaSection, "BalloonTipTimeout"},
    {kOwaSection, "ExportPath"},
    {kOwaSection, "HideAlerts"},
    {kOwaSection, "HideInformation"},
    {kOwaSection, "HideTrayIcon"},
    {kOwaSection, "ImportPath"},
    {kOwaSection, "SelectedAdapter"},
    {kOwaSection, "HideHotspotMsg"},
    {kOwaSection, "EnableExclusion"},
    {kOwaSection, "DefEAPSIMID"},
    {kOwaSection, "HideTaskTrayOOBE", "0"},
    {kOwaSection, "OOBELaunchedOnce", "0"},
    {kOwaSection, "ConnectBtnFlashedOnce", "0"},
    {kOwaSection, "ShowListCtrlHeaders", "0"},
    {kOwaSection, "EnableTlsRejectedCertNtfy", "1"},
    {kOwaSection, "UserAdhocNetworking", "0"},
    {kOwaSection, "UserOpenAdhocNetworking", "0"},
    {kAgentSection, "1xCurrCredentialRetries"},
    {kAgentSection, "1xMessageBoxEnabled"},
    {kAgentSection, "1xSkipFirstReenter"},
    {kAgentSection, "AAAMessageBoxEnabled"},
    {kAgentSection, "AutoConnect"},
    {kAgentSection, "SingleBssMode"},
    {kAgentSection, "Interval"},
    {kAgentSection, "XpMessageBoxEnabled"},
    {kAgentSection, "NativeGuiEnabled"},
    {kAgentSection, "AAAInControl"},
    {kAgentSection, "XPNotInControl"},
    {kAgentSection, "MSZCFG", ""},
    {kEaseOfUseSection, "LaunchLowTime"},
    {kEaseOfUseSection, "LaunchHighTime"},
    {kEaseOfUseSection, "HideEaseOfUse", "0"},
    {kChecksumSection, "Chksum"},
};

// Setting::AkaRealmDomain follows it.
constexpr char kAkaRealmStart[] = "wlan.mnc{mnc}.mcc{mcc}.";

// The keys that came after 10.0.
constexpr UserKey kDefaultKeys[] = {
    {kOwaSection, "SharedFolder", "3"},
    {kOwaSection, "AlertWhenAllPeersLeave", "1"},
    {kOwaSection, "AlertWhenNoPeersJoining", "1"},
    {kOwaSection, "AlertDefaultSSID", "1"},
    {kOwaSection, "DefEAPAKAID", kAkaRealmStart},
    {kOwaSection, "DontShowWiMAXWarningAgain", "0"},
    {kEaseOfUseSection, "EnableWSCRegistrar", "1"},
    {kEaseOfUseSection, "EnableWSCPopUp", "1"},
    {kEventSection, "WEVUserLogEnabled", "0"},
    {kEventSection, "WEVUserLogFilePath", ""},
    {kEventSection, "WEVUserLogFileName", ""},
    {kEventSection, "WEVUserLogFileSize", "1"},
    {kEventSection, "WEVUserDeleteOptions", "0"},
    {kEventSection, "WEVUserDeleteFrequency", "7"},
    {kEventSection, "WEVUserDeleteSize", "2"},
};

bool NeedsRealmDomain(const UserKey& key)
{
    return std::string_view(key.initial) == kAkaRealmStart;
}

IniValue InitialValue(const UserKey& key)
{
    return {key.section, key.name, key.initial + (NeedsRealmDomain(key) ? ReadSetting(Setting::AkaRealmDomain) : "")};
}

bool HasKey(const IniReader& file, const UserKey& key)
{
    constexpr char kAbsent[] = "PFMRPHER_KEY_DOES_NOT_EXISTS";
    return file.ReadText(key.section, key.name, kAbsent, sizeof(kAbsent)) != kAbsent;
}

// Whether the file has every key that an upgrade would add, and so would only lose by one.
bool HasCurrentLayout(const IniReader& file)
{
    const auto needsNothing = [&](const UserKey& key) { return !key.initial || HasKey(file, key); };
    return std::ranges::all_of(kUserKeys, needsNothing) && std::ranges::all_of(kDefaultKeys, needsNothing);
}

// The default keys are among them, so that the file is written once and its checksum covers them.
std::vector<IniValue> ValuesIn100Layout(const IniReader& file)
{
    std::vector<IniValue> values;
    for (const UserKey& key : kUserKeys)
    {
        const std::string text =
            key.initial ? key.initial : file.ReadText(key.section, key.name, "0", kUpgradeValueSize);
        values.push_back({key.section, key.name, text});
    }
    std::ranges::transform(kDefaultKeys, std::back_inserter(values), InitialValue);
    return values;
}

// Nothing when the file is there and cannot be read.
std::optional<std::vector<IniValue>> ValuesIn90Layout(const std::string& path)
{
    const IniReader file(path);
    if (file.IsUnreadable())
        return std::nullopt;

    std::vector<IniValue> values;
    for (const UserKey& key : kUserKeys)
    {
        if (!key.initial && std::string_view(key.section) != kChecksumSection)
            values.push_back({key.section, key.name, file.ReadText(key.section, key.name, "0", kDowngradeValueSize)});
    }
    return values;
}

// The checksum is set before the new content takes the file's place, so the product never meets one without it.
bool ReplaceUserFile(const std::string& path, std::span<const IniValue> values)
{
    IniWriter file(path, IniWriter::Start::Empty);
    if (!file.WriteSections(values))
        return false;
    CUserSettings(0, 0).SetChecksum(file.PendingPath().c_str());
    return file.Commit();
}

} // namespace

bool CVantuSetting::UpdateUserIni90To100(bool fromSaved, const std::string& appData)
{
    const std::string sourceFolder = fromSaved ? SavedSettingsFolderIn(appData) : SettingsFolderIn(appData);
    const std::string source = JoinPath(sourceFolder, kSettingsFile);
    const std::string target = JoinPath(SettingsFolderIn(appData), kSettingsFile);

    if (IniReader(source).IsMissing())
        return true;
    if (m_savedTargetVersion == "10.0.0.0")
        return CopySettingsFile(source, target);
    if (!WriteUserIni100(source, target))
        return false;
    RemoveFile(JoinPath(sourceFolder, kVersionFile));
    return true;
}

bool CVantuSetting::WriteUserIni100(const std::string& source, const std::string& target)
{
    std::vector<IniValue> values;
    {
        const IniReader file(source);
        if (!file.IsOpen())
            return ReportUnreadable(source);
        if (HasCurrentLayout(file))
            return CopySettingsFile(source, target);
        values = ValuesIn100Layout(file);
    }
    if (ReplaceUserFile(target, values))
        return true;
    LogBetweenBlanks(m_pLog, "\tCVantuSetting::UpdateUserIni90To100() --> Write INI error!");
    return ReportUnwritten(target);
}

bool CAppSettingConverter::CopySettingsFile(const std::string& source, const std::string& target)
{
    if (source == target)
        return true;
    const std::optional<std::string> content = ReadWholeFile(source);
    if (!content)
        return ReportUnreadable(source);
    return WriteWholeFile(target, *content) || ReportUnwritten(target);
}

SettingsStatus CVantuSetting::SaveUserSettingsForDowngrade()
{
    if (const SettingsStatus status = PrepareSettingsFile(); status != SettingsStatus::Ok)
        return status;

    const UserFolderWalk walk;
    if (!walk.Root().empty() && !walk.Started())
        LogLastError(m_pLog);
    for (const std::string& user : walk.Users())
    {
        m_profileFolderName = user;
        SaveProfileFolderForDowngrade(AppDataOf(user));
    }
    walk.NoteUnnamedUsers(m_pLog, AppDataLeaf());
    return SettingsStatus::Ok;
}

void CVantuSetting::SaveProfileFolderForDowngrade(const std::string& appData)
{
    const std::string folder = SavedSettingsFolderIn(appData);
    if (!MayWorkIn(m_pLog, folder) || !CreateSettingsFolder(folder))
        return;
    MarkAsSavedFor90(folder);

    const std::string file = JoinPath(folder, kSettingsFile);
    const bool isSaved = PathExists(file);
    // The next upgrade puts what is written here over the live file. So when the installer has not saved that, its
    // values go before the template's.
    const std::string live = JoinPath(SettingsFolderIn(appData), kSettingsFile);
    const bool takesLive = !isSaved && PathExists(live) && MayChange(live);
    LogSettingsFileInUse(takesLive ? live : file, isSaved || takesLive);
    if (IsAllUsersFolder())
        return;
    if (isSaved)
        DowngradeUserIni100To90(file);
    else
        WriteUserIni90(takesLive ? live : m_templateFile, file);
}

void CAppSettingConverter::DowngradeUserIni100To90(const std::string& file)
{
    WriteUserIni90(file, file);
}

void CAppSettingConverter::WriteUserIni90(const std::string& source, const std::string& target)
{
    const std::optional<std::vector<IniValue>> values = ValuesIn90Layout(source);
    if (!values)
    {
        ReportUnreadable(source);
    }
    else if (!ReplaceUserFile(target, *values))
    {
        LogBetweenBlanks(m_pLog, "\tCAppSettingConverter::UpdateUserIni90To100() --> Write INI error!");
        ReportUnwritten(target);
    }
}

void CAppSettingConverter::AddDefaultUserSettings(const std::string& appData)
{
    const std::string path = JoinPath(SettingsFolderIn(appData), kSettingsFile);
    std::vector<IniValue> missing;
    {
        const IniReader file(path);
        if (file.IsUnreadable())
            ReportUnreadable(path);
        if (!file.IsOpen())
            return;

        for (int row = 0; const UserKey& key : kDefaultKeys)
        {
            // The log names a setting, and never shows its value.
            const std::string shown = std::string(key.initial) + (NeedsRealmDomain(key) ? "<AkaRealmDomain>" : "");
            Log(m_pLog, "\n\t%d: saving %s with value %s in section [%s] at file location %s", row++, key.name,
                shown.c_str(), key.section, path.c_str());
            if (!HasKey(file, key))
                missing.push_back(InitialValue(key));
        }
    }
    if (!WriteIniValues(path, missing))
        ReportUnwritten(path);
}

SettingsStatus CAppSettingConverter::SyncUserSetting(const char* key, const std::string& userFile)
{
    constexpr DWORD kValueSize = 10;

    std::string binFolder;
    if (const SettingsStatus status = ReadBinFolder(binFolder); status != SettingsStatus::Ok)
        return status;
    const std::string templatePath = JoinPath(binFolder, kSettingsFile);
    const IniReader templateFile(templatePath);
    if (templateFile.IsUnreadable())
    {
        ReportUnreadable(templatePath);
        return SettingsStatus::IniWriteFailed;
    }

    const std::string wanted = templateFile.ReadText(kOwaSection, key, "0", kValueSize);
    if (EqualsIgnoreCase(wanted, IniReader(userFile).ReadText(kOwaSection, key, "0", kValueSize)))
        return SettingsStatus::Ok;
    Log(m_pLog, "Writing User setting! ");
    return WriteIniDword(userFile, kOwaSection, key, ParseInt32(wanted));
}

SettingsStatus CAppSettingConverter::DeleteCurrentUserSettingsIni()
{
    const std::string appData = ShellFolder(CSIDL_APPDATA);
    if (appData.empty())
        return SettingsStatus::NoUserAppData;
    RemoveFile(JoinPath(SettingsFolderIn(appData), kSettingsFile));
    return SettingsStatus::Ok;
}
