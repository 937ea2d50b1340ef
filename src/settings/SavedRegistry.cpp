// The values of the saved registry trees, carried into the live tree and into the INI files.
#include "frame/GuiFeatureSet.h"
#include "frame/HiveKey.h"
#include "frame/OsVersion.h"
#include "platform/Registry.h"
#include "settings/AppSettingConverter.h"
#include "settings/SettingsPlaces.h"

namespace
{

constexpr DWORD kSavedTextLimit = 64;

// A bit of a saved GUI policy, and the bit of a live feature word that it becomes.
struct GuiPolicy
{
    const char* subKey;
    const char* name;
    DWORD savedBit;
    const char* word;
    DWORD liveBit;
    const char* bitName;
};

constexpr GuiPolicy kGuiPolicies[] = {
    {"PfWizard", "pfWizardDef1", 0x20, kFeatureSet1Value, 0x20, "NO_ENABLE_AUTOIMPORT_CHECKBOX"},
    {"PfWizard", "pfWizardDef1", 0x2, kFeatureSet1Value, 0x2, "NO_ADVANCED_NETWORK_SETTINGS_GRP"},
    {"PfWizard", "pfWizardDef1", 0x8, kFeatureSet1Value, 0x8, "DEFAULT_TO_PASSPHRASE_ON_WEP"},
    {"PfWizard", "pfWizardDef1", 0x10, kFeatureSet1Value, 0x10, "CHANGE_PASSPHRASE_TEXT"},
    {"zlGUIMgr", "zlGUIDef1", 0x1, kFeatureSet1Value, 0x200, "DISABLE_WLANAGENT"},
    {"zlGUIMgr", "zlGUIDef1", 0x2, kFeatureSet1Value, 0x1, "NO_NETWORK_PAGE"},
    {"zlGUIMgr", "zlGUIDef1", 0x20, kFeatureSet1Value, 0x100, "FILTER_STEALTHS"},
    {"zlGUIMgr", "zlGUIDef1", 0x100, kFeatureSet2Value, 0x10000, "MSG_USER_ON_RADIO_SWITCH_CHANGED"},
    {"wconfig", "wConfigDef1", 0x4, kFeatureSet1Value, 0x2000, "ALWAYS_REGISTER_BEFORE_APPLY"},
    {"WlanAgent", "WlanAgentDef1", 0x2, kFeatureSet1Value, 0x100, "FILTER_STEALTHS"},
};

// Bits of the saved FeatureSet2. Each says that a feature was off, and so that its values mean nothing.
constexpr DWORD kNoSingleSignOn = 0x2;
constexpr DWORD kNoPersistentConnect = 0x8;
constexpr DWORD kNoPreLogonConnect = 0x10;
constexpr DWORD kNoFeatures = 0xFFFFFFFF;

// A saved value, and the INI key that it becomes.
struct IniPolicy
{
    const char* subKey;
    const char* name;
    DWORD type;
    const char* iniKey;
    DWORD unlessFeatureBit = 0;
};

constexpr IniPolicy kConnectionPolicies[] = {
    {"Policies", "AutoConnection", REG_DWORD, "AutoConnect"},
    {R"(Policies\Roaming)", "SingleBSS", REG_SZ, "SingleBssMode"},
    {"Kordane", "WlanAgent", REG_DWORD, "Interval"},
    {"Settings", "AAAMessageBoxEnabled", REG_DWORD, "AAAMessageBoxEnabled"},
    {"Settings", "XpMessageBoxEnabled", REG_DWORD, "XpMessageBoxEnabled"},
};

constexpr IniPolicy kSsoPolicies[] = {
    {"Settings", "DisableCacheCredential", REG_DWORD, "CacheCredentials"},
    {"Settings", "DisableWLAGTSilent", REG_DWORD, "UserXpEnable"},
    {"Settings", "PersistentConnectEnabled", REG_DWORD, "Persistent", kNoPersistentConnect},
    {"Settings", "ProfileSwitchDisabled", REG_DWORD, "LockedDown", kNoSingleSignOn},
    {"Settings", "PreLogonConnectEnabled", REG_DWORD, "Prelogon", kNoPreLogonConnect},
};

constexpr char kTranscriptSubKey[] = "Transcript";
constexpr const char* kTranscriptTexts[] = {"a000001", "a000002", "a000003", "a000008", "a000014", "a000018"};
constexpr char kTranscriptValidValue[] = "Valid";

std::optional<DWORD> ReadSavedNumber(const std::string& subKey, const char* name)
{
    return RegistryKey::Open(HKEY_LOCAL_MACHINE, SavedProductKey(subKey)).ReadDword(name);
}

std::optional<std::string> ReadSavedText(const std::string& subKey, const char* name)
{
    return RegistryKey::Open(HKEY_LOCAL_MACHINE, SavedProductKey(subKey)).ReadText(name, kSavedTextLimit);
}

std::optional<std::string> ReadPolicy(const IniPolicy& policy)
{
    if (policy.type == REG_SZ)
        return ReadSavedText(policy.subKey, policy.name);
    const std::optional<DWORD> number = ReadSavedNumber(policy.subKey, policy.name);
    return number ? std::optional(std::to_string(*number)) : std::nullopt;
}

// What the policies that are saved and in force put into a section of the file. Each is logged.
std::vector<IniValue> CollectPolicies(CLogFile* log, std::span<const IniPolicy> policies, DWORD savedFeatures,
                                      const char* section, const std::string& file)
{
    std::vector<IniValue> values;
    for (const IniPolicy& policy : policies)
    {
        const std::optional<std::string> text = ReadPolicy(policy);
        if (!text || (savedFeatures & policy.unlessFeatureBit) != 0)
            continue;
        values.push_back({section, policy.iniKey, *text});
        Log(log, "\tConverted %s to %s key in section %s of INI file %s", policy.name, policy.iniKey, section,
            file.c_str());
    }
    return values;
}

} // namespace

SettingsStatus CAppSettingConverter::ConvertSavedRegistrySettings()
{
    const SettingsStatus status = ConvertGuiRegistrySettings();
    return status != SettingsStatus::Ok ? status : ConvertSsoSettings();
}

SettingsStatus CAppSettingConverter::ConvertGuiRegistrySettings()
{
    ConvertGuiPolicies();
    ConvertConnectionPolicies();
    return SettingsStatus::Ok;
}

void CAppSettingConverter::ConvertGuiPolicies()
{
    DWORD featureSet1 = ReadFeatureSet1();
    DWORD featureSet2 = ReadFeatureSet2();
    for (const GuiPolicy& policy : kGuiPolicies)
    {
        if ((ReadSavedNumber(JoinPath(kGuiSubKey, policy.subKey), policy.name).value_or(0) & policy.savedBit) == 0)
            continue;
        DWORD& word = std::string_view(policy.word) == kFeatureSet1Value ? featureSet1 : featureSet2;
        word |= policy.liveBit;
        const SettingsStatus status = WriteRegDword(HKEY_LOCAL_MACHINE, kGuiConfigurationKey, policy.word, word);
        NoteWrite(status == SettingsStatus::Ok, kGuiConfigurationKey, policy.word);
        Log(m_pLog, "\tConverted %lu to %s of %s\\%s", word, policy.bitName, kGuiConfigurationKey, policy.word);
    }
}

void CAppSettingConverter::ConvertConnectionPolicies()
{
    if (WriteIniValues(m_settingsFile, CollectPolicies(m_pLog, kConnectionPolicies, 0, kAgentSection, m_settingsFile)))
        return;
    ReportUnwritten(m_settingsFile);
    KeepSavedTrees("their connection policies did not reach " + m_settingsFile);
}

SettingsStatus CAppSettingConverter::ConvertSsoSettings()
{
    Log(m_pLog, "\tSSO settings conversion started!");
    if (const SettingsStatus status = PrepareITSettingsFile(); status != SettingsStatus::Ok)
    {
        Log(m_pLog, "\tNot converting SSO settings because the ITSttngs.ini file does not exist!");
        return status;
    }

    PreserveFrmkPassword();
    PreserveSupportInfo();

    DWORD features = kNoFeatures;
    if (ReadRegDword(HKEY_LOCAL_MACHINE, SavedProductKey(kGuiSubKey), kFeatureSet2Value, features) !=
        SettingsStatus::Ok)
        Log(m_pLog, "\tRetieve Feature Set 2 failed");
    Log(m_pLog, "FeatureSet2 = 0x%lx", features);

    if ((features & kNoSingleSignOn) == 0)
        ConvertTranscript();
    const SettingsStatus status = ConvertSsoPolicies(features);

    const bool failed = status != SettingsStatus::Ok;
    Log(m_pLog, failed ? "\tSSO settings conversion FAILED!" : "\tSSO settings conversion SUCCEEDED!");
    Log(m_pLog, "\tSSO settings conversion stopped!");
    FinishWithItBackup(failed);
    return status;
}

void CAppSettingConverter::ConvertTranscript()
{
    const std::string target = ProductKey(kTranscriptSubKey);
    const auto report = [&](const char* name, SettingsStatus status) {
        NoteWrite(status == SettingsStatus::Ok, target, name);
        Log(m_pLog, "\tConverted %s to %s\\%s", name, target.c_str(), name);
    };

    for (const char* name : kTranscriptTexts)
    {
        if (const std::optional<std::string> text = ReadSavedText(kTranscriptSubKey, name))
            report(name, WriteRegString(HKEY_LOCAL_MACHINE, target, name, *text));
    }
    if (const std::optional<DWORD> valid = ReadSavedNumber(kTranscriptSubKey, kTranscriptValidValue))
        report(kTranscriptValidValue, WriteRegDword(HKEY_LOCAL_MACHINE, target, kTranscriptValidValue, *valid));
}

SettingsStatus CAppSettingConverter::ConvertSsoPolicies(DWORD savedFeatures)
{
    const auto values = CollectPolicies(m_pLog, kSsoPolicies, savedFeatures, kItSection, m_itSettingsFile);

    // The 9.x layout has values of its own under these keys, and the upgrade that is still to come drops the keys.
    if (m_itSettingsAwaitUpgrade && !values.empty())
    {
        Log(m_pLog,
            "\t<FAILED> The file %s is not upgraded yet; the values for it are kept in the saved registry trees.",
            m_itSettingsFile.c_str());
        return SettingsStatus::IniWriteFailed;
    }
    if (WriteIniValues(m_itSettingsFile, values))
        return SettingsStatus::Ok;
    ReportUnwritten(m_itSettingsFile);
    return SettingsStatus::IniWriteFailed;
}

SettingsStatus CAppSettingConverter::PrepareITSettingsFile()
{
    Log(m_pLog, "\tCAppSettingConverter::PrepareITSettingsFile() --> Method started!");
    m_itSettingsFile.clear();
    m_itBackupFile.clear();
    m_madeItBackup = false;

    const std::string commonAppData = CommonAppDataFolder();
    if (commonAppData.empty())
    {
        Log(m_pLog,
            "\tCAppSettingConverter::PrepareSettingsFile() --> Unable to get the name of the All Users folder using SHGetFolderPath() function!");
        LogLastError(m_pLog);
        return SettingsStatus::NoCommonAppData;
    }
    m_itSettingsFile = JoinPath(SettingsFolderIn(commonAppData), kItSettingsFile);
    m_itBackupFile = m_itSettingsFile + kBackupSuffix;

    // Before Windows 6.0 the file lies in a profile folder, and is backed up only while that one is converted.
    if (!IsOsVersion(OSV_VISTA_OR_LATER) && m_itSettingsFile.find(m_profileFolderName) == std::string::npos)
        return SettingsStatus::Ok;

    if (PathExists(m_itSettingsFile))
    {
        Log(m_pLog,
            "\tCAppSettingConverter::PrepareSettingsFile() --> Back up the following template ITSttngs.ini file: %s",
            m_itSettingsFile.c_str());
        m_madeItBackup = MayChange(m_itSettingsFile) && CopyWholeFile(m_itSettingsFile, m_itBackupFile);
        if (!m_madeItBackup)
        {
            Log(m_pLog,
                "\t<FAILED>CAppSettingConverter::PrepareITSettingsFile() --> Back up template ITSttngs.ini file failed!");
            LogLastError(m_pLog);
            return SettingsStatus::BackupFailed;
        }
        Log(m_pLog,
            "\tCAppSettingConverter::PrepareITSettingsFile() --> Successfully made a back up ITSttngs.ini file!");
    }
    Log(m_pLog, "\tCAppSettingConverter::PrepareITSettingsFile() --> Method ended!");
    return SettingsStatus::Ok;
}

// A backup that was there before is of unknown age, so it is neither restored nor deleted.
void CAppSettingConverter::FinishWithItBackup(bool restore)
{
    if (!std::exchange(m_madeItBackup, false))
        return;
    if (!restore || CopyWholeFile(m_itBackupFile, m_itSettingsFile))
        RemoveFile(m_itBackupFile);
    else
        Log(m_pLog, "\t<FAILED> The backup %s cannot be restored and is kept.", m_itBackupFile.c_str());
}

void CAppSettingConverter::PreserveFrmkPassword()
{
    Log(m_pLog, "Enter PreserveFrmkPassword()\n");
    std::string source = SavedProductKey(kFrameworkSubKey);
    if (!RegistryKey::Open(HKEY_LOCAL_MACHINE, source))
        source = JoinPath(R"(SOFTWARE\Orvik\WirelessCommon.sav)", kFrameworkSubKey);
    PreserveValue("PreserveFrmkPassword", source, kCommonFrameworkKey, kFrameworkPasswordValue, REG_BINARY);
}

void CAppSettingConverter::PreserveSupportInfo()
{
    constexpr char kSubKey[] = R"(Settings\SupportInfo)";
    Log(m_pLog, "Enter PreserveSupportInfo()\n");
    for (const char* name : {"Contact", "HelpLink"})
        PreserveValue("PreserveSupportInfo", SavedProductKey(kSubKey), ProductKey(kSubKey), name, std::nullopt);
}

// Copies the bytes of a value. Without a type it keeps its own.
void CAppSettingConverter::PreserveValue(const char* operation, const std::string& source, const std::string& target,
                                         const char* name, std::optional<DWORD> type)
{
    const RegistryKey from = RegistryKey::Open(HKEY_LOCAL_MACHINE, source);
    if (!from)
        return;
    Log(m_pLog, "Enter %s(): Key Open OK\n", operation);

    const std::optional<RegistryValue> value = from.Read(name);
    if (!value)
        return;
    Log(m_pLog, "Enter %s() RegQuery OK\n", operation);

    const RegistryKey to = RegistryKey::Create(HKEY_LOCAL_MACHINE, target);
    if (to)
        Log(m_pLog, "Enter %s(): New Key Create OK\n", operation);
    NoteWrite(to.Write(name, type.value_or(value->type), value->data), target, name);
}

// A value that did not arrive exists only in the saved trees.
void CAppSettingConverter::NoteWrite(bool written, const std::string& key, const char* name)
{
    if (!written)
        KeepSavedTrees(Format("%s\\%s cannot be written", key.c_str(), name));
}

void CAppSettingConverter::UpdateUserSettingFile(const char* key, const std::string& file)
{
    CRegApi registry;
    long show = 0;
    if (registry.OpenKey(HKEY_CURRENT_USER, R"(SOFTWARE\ORVIK\WirelessCommon)", KEY_ALL_ACCESS) != ERROR_SUCCESS ||
        registry.QueryValue("ShowTrayIcon", show) != ERROR_SUCCESS)
        return;

    const DWORD hide = show == 0 || show == 1 ? 1 - show : show;
    Log(m_pLog, "UpdateUserSettingFile: Copying TaskTray icon setting from registry into settings file! ");
    if (WriteIniDword(file, kOwaSection, key, hide) != SettingsStatus::Ok)
        ReportUnwritten(file);
}

DWORD CAppSettingConverter::ReadFeatureSet1()
{
    return GetRegDword(kGuiConfigurationKey, kFeatureSet1Value);
}

DWORD CAppSettingConverter::ReadFeatureSet2()
{
    return GetRegDword(kGuiConfigurationKey, kFeatureSet2Value);
}
