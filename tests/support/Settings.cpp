#include "tests/support/Settings.h"

#include "standins/StandIn.h"

#include <sstream>

namespace
{

// keys are separated by blanks.
IniMap Section(const std::string& section, const char* keys, const std::string& owner)
{
    IniMap values;
    std::istringstream names(keys);
    for (std::string key; names >> key;)
        values[section + '/' + key] = key + " of " + owner;
    return values;
}

IniMap Merge(std::initializer_list<IniMap> parts)
{
    IniMap all;
    for (const IniMap& part : parts)
        all = With(all, part);
    return all;
}

constexpr char kSharedItKeys[] = "CacheCredentials UserXpEnable Persistent Prelogon";
constexpr char kAdministrator[] = "the administrator";

} // namespace

IniMap ReadIni(const std::string& path)
{
    IniMap values;
    std::string section;
    for (const std::string& line : SplitLines(standin::Load(path).value_or("")))
    {
        if (line.starts_with('['))
            section = line.substr(1, line.size() - 2);
        else if (const size_t equals = line.find('='); equals != std::string::npos)
            values[section + '/' + line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

void PutIni(const std::string& path, const IniMap& values)
{
    std::string text;
    std::string section;
    for (const auto& [name, value] : values)
    {
        const size_t slash = name.find('/');
        if (name.substr(0, slash) != section)
            text += '[' + name.substr(0, slash) + "]\r\n";
        section = name.substr(0, slash);
        text += name.substr(slash + 1) + '=' + value + "\r\n";
    }
    PutFile(path, text);
}

IniMap With(IniMap base, const IniMap& more)
{
    for (const auto& [name, value] : more)
        base[name] = value;
    return base;
}

Lines MissingFrom(const std::string& path, const IniMap& expected)
{
    const IniMap actual = ReadIni(path);
    Lines missing;
    for (const auto& [name, value] : expected)
    {
        const auto found = actual.find(name);
        if (found == actual.end() || found->second != value)
            missing.push_back(name + (found == actual.end() ? " is missing" : " is " + found->second));
    }
    return missing;
}

IniMap UserSettings9x(const std::string& user)
{
    return Merge({
        Section("OWA",
                "BalloonTipTimeout ExportPath HideAlerts HideInformation HideTrayIcon ImportPath SelectedAdapter "
                "HideHotspotMsg EnableExclusion DefEAPSIMID",
                user),
        Section("WlanAgent",
                "1xCurrCredentialRetries 1xMessageBoxEnabled 1xSkipFirstReenter AAAMessageBoxEnabled AutoConnect "
                "SingleBssMode Interval XpMessageBoxEnabled NativeGuiEnabled AAAInControl XPNotInControl",
                user),
        Section("EOU", "LaunchLowTime LaunchHighTime", user),
    });
}

IniMap UserSettings10x(const std::string& user)
{
    return Merge({
        UserSettings9x(user),
        Section("OWA",
                "HideTaskTrayOOBE OOBELaunchedOnce ConnectBtnFlashedOnce ShowListCtrlHeaders EnableTlsRejectedCertNtfy "
                "UserAdhocNetworking UserOpenAdhocNetworking SharedFolder AlertWhenAllPeersLeave "
                "AlertWhenNoPeersJoining AlertDefaultSSID DefEAPAKAID DontShowWiMAXWarningAgain",
                user),
        Section("WlanAgent", "MSZCFG", user),
        Section("EOU", "HideEaseOfUse EnableWSCRegistrar EnableWSCPopUp", user),
        Section("WEV_USER_SETTINGS",
                "WEVUserLogEnabled WEVUserLogFilePath WEVUserLogFileName WEVUserLogFileSize WEVUserDeleteOptions "
                "WEVUserDeleteFrequency WEVUserDeleteSize",
                user),
    });
}

IniMap ItSettings9x()
{
    return Merge({
        Section("IT_SETTINGS", kSharedItKeys, kAdministrator),
        Section("IT_SETTINGS", "Password LockedDown ExportFile ExportOption", kAdministrator),
    });
}

IniMap ItSettingsCarried(const char* section)
{
    return Section(section, kSharedItKeys, kAdministrator);
}

IniMap ItSettings10x()
{
    return Merge({
        Section("IT_SETTINGS",
                "DisableRfControl DisableALLUI XpInControl SupportURL SupportPhoneNumber FolderPath FileName FileSize "
                "CopyFile DestPath Frequency CertExpNumDays CertUpdateURL",
                kAdministrator),
        ItSettingsCarried(),
        Section("CHICKEN_BITS",
                "AllowUserCreation AppAutoLaunch VOIP 1xAuthType ITAdminTool RadioAppLaunch RadioMsgLaunch "
                "AdhocNetworking OpenAdhocNetworking Orvik11aRadio UserExportImport ProfileConnectivity SharedProfiles "
                "SecurityLevel CCxv4 ShowUserAdhocSettings SsoCiscoMode CCXv4EapFastDisable WLAGCoexistence "
                "CCXv4FeaturesEnabled GlobalWiFiManager HideMaintainConnection WSCRegistrar PolicyRefreshOnBoot "
                "AllowConnectToItExcludes Orvik11aRadioDisable ControlRFState 11aRadioOff RadioOff RadioDisable "
                "AAANotify SharedNotify SmartCardMaintainConnection AdapterSwitching CertExpWarn OPANCellForward "
                "OPANFeature AT6Data PreferredProfile",
                kAdministrator),
        Section("WEV_SETTINGS",
                "WEVITLogEnabled WEVLogFilePath WEVLogFileName WEVLogFileSize WEVCopyOptions WEVCopyFilePath "
                "WEVCopyFrequency WEVDeleteOptions WEVDeleteFrequency WEVDeleteSize DriverWEVITLogEnabled "
                "DriverWEVLoglevel",
                kAdministrator),
    });
}

std::string UserSettingsPath(const Machine& machine, const std::string& user, const char* folder)
{
    return machine.Wireless(user, JoinPath(folder, kSettingsFile));
}

std::string ItSettingsPath(const Machine& machine, const char* folder)
{
    return machine.Wireless(kAllUsers, JoinPath(folder, kItSettingsFile));
}

void PutSettings9x(const Machine& machine, const Lines& users, const char* folder)
{
    for (const std::string& user : users)
        PutIni(UserSettingsPath(machine, user, folder), UserSettings9x(user));
    PutIni(ItSettingsPath(machine, folder), ItSettings9x());
    if (std::string_view(folder) == kSettingsFolder)
    {
        PutIni(machine.Wireless(kAllUsers, JoinPath(folder, kVersionFile)),
               {{"version.ini/SRC_VERSION", kVersion100}, {"version.ini/TGT_VERSION", kVersion90}});
    }
}

void PutSettings10x(const Machine& machine, const Lines& users, const char* folder)
{
    for (const std::string& user : users)
        PutIni(UserSettingsPath(machine, user, folder), UserSettings10x(user));
    PutIni(ItSettingsPath(machine, folder), ItSettings10x());
}

void PutInstalledVersion(const std::string& version)
{
    PutRegistry(JoinPath(kProductKey, R"(AppFramework\Settings)"), "ZelvanVersion", version);
}

void RenameSettingsFolders(const Machine& machine, const char* from, const char* to)
{
    for (const std::string& user : NamesIn(machine.profilesFolder))
    {
        if (PathExists(machine.Wireless(user, from)))
            REQUIRE(MoveFileA(machine.Wireless(user, from).c_str(), machine.Wireless(user, to).c_str()));
    }
}

IniMap PutSavedSsoPolicies()
{
    const std::string key = JoinPath(kSavedTree, "Settings");
    PutRegistry(JoinPath(kSavedTree, "GuiConfiguration"), "FeatureSet2", DWORD{0});
    PutRegistry(key, "DisableCacheCredential", 11);
    PutRegistry(key, "DisableWLAGTSilent", 12);
    PutRegistry(key, "PersistentConnectEnabled", 13);
    PutRegistry(key, "ProfileSwitchDisabled", 14);
    PutRegistry(key, "PreLogonConnectEnabled", 15);
    return {{"IT_SETTINGS/CacheCredentials", "11"},
            {"IT_SETTINGS/UserXpEnable", "12"},
            {"IT_SETTINGS/Persistent", "13"},
            {"IT_SETTINGS/LockedDown", "14"},
            {"IT_SETTINGS/Prelogon", "15"}};
}
