// The administrator's "ItSttngs.ini": its two layouts, and the way from each to the other.
#include "frame/FixedValues.h"
#include "frame/HiveKey.h"
#include "frame/OsVersion.h"
#include "frame/UserFolders.h"
#include "settings/SettingsPlaces.h"
#include "settings/VantuSetting.h"

namespace
{

constexpr char kSwitchSection[] = "CHICKEN_BITS";
constexpr char kEventSection[] = "WEV_SETTINGS";
constexpr DWORD kValueSize = MAX_PATH;

using Keys = std::span<const char* const>;

// The 10.x layout.
// clang-format off
constexpr const char* kItKeys[] = {
    "DisableRfControl", "DisableALLUI", "XpInControl", "SupportURL", "SupportPhoneNumber", "FolderPath", "FileName",
    "FileSize", "CopyFile", "DestPath", "Frequency", "CertExpNumDays", "CertUpdateURL",
};
constexpr const char* kSwitchKeys[] = {
    "CacheCredentials", "UserXpEnable", "Persistent", "Prelogon", "AllowUserCreation", "AppAutoLaunch", "VOIP",
    "1xAuthType", "ITAdminTool", "RadioAppLaunch", "RadioMsgLaunch", "AdhocNetworking", "OpenAdhocNetworking",
    "Orvik11aRadio", "UserExportImport", "ProfileConnectivity", "SharedProfiles", "SecurityLevel", "CCxv4",
    "ShowUserAdhocSettings", "SsoCiscoMode", "CCXv4EapFastDisable", "WLAGCoexistence", "CCXv4FeaturesEnabled",
    "GlobalWiFiManager", "HideMaintainConnection", "WSCRegistrar", "PolicyRefreshOnBoot", "AllowConnectToItExcludes",
    "Orvik11aRadioDisable", "ControlRFState", "11aRadioOff", "RadioOff", "RadioDisable", "AAANotify", "SharedNotify",
    "SmartCardMaintainConnection", "AdapterSwitching", "CertExpWarn", "OPANCellForward", "OPANFeature", "AT6Data",
    "PreferredProfile",
};
constexpr const char* kEventKeys[] = {
    "WEVITLogEnabled", "WEVLogFilePath", "WEVLogFileName", "WEVLogFileSize", "WEVCopyOptions", "WEVCopyFilePath",
    "WEVCopyFrequency", "WEVDeleteOptions", "WEVDeleteFrequency", "WEVDeleteSize", "DriverWEVITLogEnabled",
    "DriverWEVLoglevel",
};

// The switches by which a downgrade knows a 10.x file.
constexpr const char* kDowngradeSourceKeys[] = {
    "DisableRfControl", "DisableALLUI", "XpInControl", "CacheCredentials", "UserXpEnable", "Persistent", "Prelogon",
    "AppAutoLaunch", "VOIP", "1xAuthType", "ITAdminTool", "RadioAppLaunch", "RadioMsgLaunch", "AdhocNetworking",
    "OpenAdhocNetworking", "Orvik11aRadio", "UserExportImport", "ProfileConnectivity", "SecurityLevel",
    "ShowUserAdhocSettings", "SsoCiscoMode", "CCXv4EapFastDisable", "WLAGCoexistence", "CCXv4FeaturesEnabled",
    "GlobalWiFiManager", "HideMaintainConnection", "WSCRegistrar", "PolicyRefreshOnBoot", "Orvik11aRadioDisable",
    "ControlRFState", "11aRadioOff", "RadioOff", "RadioDisable", "AAANotify", "SharedNotify", "AllowUserCreation",
    "OPANCellForward", "OPANFeature",
};
// clang-format on

constexpr std::pair<const char*, Keys> kLayout[] = {
    {kItSection, kItKeys},
    {kSwitchSection, kSwitchKeys},
    {kEventSection, kEventKeys},
};

// In both layouts, with one meaning: 9.x has them in kItSection, 10.x in kSwitchSection.
constexpr const char* kSharedKeys[] = {"CacheCredentials", "UserXpEnable", "Persistent", "Prelogon"};

// What ConvertSsoSettings adds to kItSection.
constexpr const char* kSsoKeys[] = {"CacheCredentials", "UserXpEnable", "Persistent", "LockedDown", "Prelogon"};

using Switch = std::pair<const char*, const char*>;

// These win over the template, and the administrator's own values win over them.
constexpr Switch kSwitchesFromVista[] = {
    {"Orvik11aRadio", "1"},       {"ProfileConnectivity", "0"},    {"SecurityLevel", "0"},  {"1xAuthType", "1"},
    {"PolicyRefreshOnBoot", "0"}, {"HideMaintainConnection", "1"}, {"RadioAppLaunch", "1"}, {"RadioMsgLaunch", "1"},
};
constexpr Switch kSwitchesBeforeVista[] = {{"OPANCellForward", "1"}, {"OPANFeature", "1"}};

// An upgrade from 9.x turns these on.
constexpr const char* kOnAfterDirect9x[] = {"RadioAppLaunch", "RadioMsgLaunch", "Orvik11aRadio", "CCXv4FeaturesEnabled",
                                            "WSCRegistrar"};
constexpr const char* kOnAfterSaved9x[] = {"1xAuthType", "WSCRegistrar"};

bool HasKey(const IniReader& file, const char* section, const char* key)
{
    return file.FindText(section, key, kValueSize).has_value();
}

std::vector<IniValue> ValuesIn90Layout(const IniReader& file)
{
    const auto readSwitch = [&](const char* key) { return file.ReadText(kSwitchSection, key, "0", kValueSize); };

    std::vector<IniValue> values = {{kItSection, "Password", ReadSetting(Setting::LegacyItPassword)}};
    for (const char* key : kSharedKeys)
        values.push_back({kItSection, key, readSwitch(key)});
    values.push_back({kItSection, "LockedDown", readSwitch("ProfileConnectivity") != "0" ? "1" : "0"});
    values.push_back({kItSection, "ExportFile", R"("C:\ItAdmin.sso")"});
    values.push_back({kItSection, "ExportOption", "1"});
    return values;
}

bool Has90Layout(const IniReader& file, std::span<const IniValue> layout)
{
    return std::ranges::any_of(layout, [&](const IniValue& value) { return HasKey(file, value.section, value.key); }) &&
           std::ranges::none_of(kDowngradeSourceKeys,
                                [&](const char* key) { return HasKey(file, kSwitchSection, key); });
}

} // namespace

bool CVantuSetting::ConvertItSettingsIni(PREV_VERSION_CODE code)
{
    const std::string liveFolder = SettingsFolderIn(m_commonAppData);
    const std::string sourceFolder =
        code == PREV_VERSION_CODE::Direct9x ? SavedSettingsFolderIn(m_commonAppData) : liveFolder;
    const std::string live = JoinPath(liveFolder, kItSettingsFile);
    const std::string source = JoinPath(sourceFolder, kItSettingsFile);
    const bool fromSaved = source != live && !IniReader(source).IsMissing();

    if (!LoadItSettingsTemplate() || !ReadItSettings(fromSaved ? source : live, fromSaved))
        return false;
    if (!WriteSections(live))
        return ReportUnwritten(live);

    if (fromSaved && !RemoveFile(source))
    {
        Log(m_pLog, "\t<FAILED> The file %s is converted, but cannot be deleted and is kept.", source.c_str());
        return false;
    }
    // For a saved 9.x this file is the version marker.
    if (code != PREV_VERSION_CODE::Saved9x)
        RemoveFile(JoinPath(sourceFolder, kVersionFile));
    return true;
}

bool CVantuSetting::LoadItSettingsTemplate()
{
    for (size_t index = 0; const auto& [name, keys] : kLayout)
    {
        m_sections[index++] = {{}, name};
        for (const char* key : keys)
            SetSectionValue(name, key, "0");
    }

    // Zeros written in place of the template's values would pass for the administrator's own ever after.
    const std::optional<std::string> binFolder = ReadHiveText(kProductKey, KEY_READ, kZelvanBinDirValue, MAX_PATH);
    if (!binFolder)
    {
        Log(m_pLog,
            "\t<FAILED> The folder of the template %s is not known; the administrator's settings are kept as they are.",
            kItSettingsFile);
        return false;
    }
    const std::string path = JoinPath(*binFolder, kItSettingsFile);
    const IniReader file(path);
    if (file.IsUnreadable())
        return ReportUnreadable(path);
    ReadSections(file);

    using Switches = std::span<const Switch>;
    for (const auto& [key, value] :
         IsOsVersion(OSV_VISTA_OR_LATER) ? Switches(kSwitchesFromVista) : kSwitchesBeforeVista)
        SetSectionValue(kSwitchSection, key, value);
    return true;
}

bool CVantuSetting::ReadItSettings(const std::string& file, bool isSaved)
{
    const IniReader reader(file);
    if (reader.IsUnreadable())
        return ReportUnreadable(file);

    // A file with every key has been upgraded already, and what it holds now is the administrator's choice.
    const bool hasCurrentLayout = ReadSections(reader);
    if (ComesFrom9x() && !hasCurrentLayout)
        TakeValuesOf9x(reader, isSaved);
    else
        KeepSsoValues(reader);
    return true;
}

// What a saved file lacks is off; what a live file lacks comes from the template.
void CVantuSetting::TakeValuesOf9x(const IniReader& file, bool isSaved)
{
    for (const char* key : kSharedKeys)
    {
        if (const std::optional<std::string> value = file.FindText(kItSection, key, kValueSize))
            SetSectionValue(kSwitchSection, key, *value);
        else if (isSaved && !HasKey(file, kSwitchSection, key))
            SetSectionValue(kSwitchSection, key, "0");
    }
    for (const char* key : m_versionCode == PREV_VERSION_CODE::Direct9x ? Keys(kOnAfterDirect9x) : kOnAfterSaved9x)
        SetSectionValue(kSwitchSection, key, "1");
}

// The run that put them there has deleted the saved registry trees, so the file has the only copy.
void CVantuSetting::KeepSsoValues(const IniReader& file)
{
    for (const char* key : kSsoKeys)
    {
        if (const std::optional<std::string> value = file.FindText(kItSection, key, kValueSize))
            SetSectionValue(kItSection, key, *value);
    }
}

void CVantuSetting::SetSectionValue(std::string_view section, const std::string& key, const std::string& value)
{
    for (SectionEntry& entry : m_sections)
    {
        if (entry.name == section)
            entry.values[key] = value;
    }
}

bool CVantuSetting::ReadSections(const IniReader& file)
{
    bool hasAll = true;
    for (SectionEntry& entry : m_sections)
    {
        for (auto& [key, value] : entry.values)
        {
            const std::optional<std::string> found = file.FindText(entry.name.c_str(), key.c_str(), kValueSize);
            value = found.value_or(value);
            hasAll = hasAll && found;
        }
    }
    return hasAll;
}

bool CVantuSetting::WriteSections(const std::string& file) const
{
    std::vector<IniValue> values;
    for (const SectionEntry& entry : m_sections)
    {
        for (const auto& [key, value] : entry.values)
            values.push_back({entry.name.c_str(), key.c_str(), value});
    }
    IniWriter writer(file, IniWriter::Start::Empty);
    return writer.WriteSections(values) && writer.Commit();
}

void CVantuSetting::DowngradeIni100To90()
{
    const std::string folder = SavedSettingsFolderIn(m_commonAppData);
    if (!MayWorkIn(m_pLog, folder) || !CreateSettingsFolder(folder))
        return;
    MarkAsSavedFor90(folder);

    const std::string target = JoinPath(folder, kItSettingsFile);
    // The next upgrade would rebuild the live file from a saved one of defaults; without one it keeps its values.
    if (IsMissing(target) && !IsMissing(JoinPath(SettingsFolderIn(m_commonAppData), kItSettingsFile)))
        return;

    std::vector<IniValue> values;
    {
        const IniReader file(target);
        if (file.IsUnreadable())
        {
            ReportUnreadable(target);
            return;
        }
        values = ValuesIn90Layout(file);
        if (Has90Layout(file, values))
            return;
    }

    IniWriter writer(target, IniWriter::Start::Empty);
    if (writer.WriteSections(values) && writer.Commit())
        return;
    Log(m_pLog, "\tCAppSettingConverter::DowngradeIni100To90() --> Write INI error!");
    ReportUnwritten(target);
}

SettingsStatus CAppSettingConverter::ConvertItSettings(const std::string& sourceFile)
{
    LogBetweenBlanks(m_pLog, "\t* CAppSettingConverter::IT settings conversion started!");

    std::vector<IniValue> values;
    if (const IniReader file(sourceFile); file.IsUnreadable())
    {
        ReportUnreadable(sourceFile);
    }
    else
    {
        constexpr DWORD kOneCharacter = 2;
        const auto read = [&](const char* key, const char* defaultText = "0") {
            return file.ReadText(kItSection, key, defaultText, kOneCharacter);
        };
        const char* const prelogon = read("Prelogon") != "0" ? "1" : "0";
        const std::string lockedDown = read("LockedDown");
        values = {
            {kItSection, "CacheCredentials", std::to_string(ParseInt32(read("CacheCredentials")))},
            {kSwitchSection, "UserXpEnable", std::to_string(ParseInt32(read("UserXpEnable", "1")))},
            {kSwitchSection, "Persistent", read("Persistent") != "0" ? "1" : "0"},
            {kSwitchSection, "Prelogon", prelogon},
            {kSwitchSection, "ProfileConnectivity", lockedDown == "1" ? "2" : (lockedDown == "0" ? "0" : prelogon)},
        };
    }
    if (!WriteIniValues(m_itSettingsFile, values))
        ReportUnwritten(m_itSettingsFile);

    LogBetweenBlanks(m_pLog, "\t* CAppSettingConverter::IT settings conversion done!");
    return SettingsStatus::Ok;
}
