// The application settings on their way through an installation and a downgrade.
#include "tests/support/Settings.h"

#include "frame/FixedValues.h"
#include "platform/Registry.h"
#include "standins/StandIn.h"

namespace
{

const Lines kUsers = {"Aaron", "Zoe"}; // one on each side of "All Users"
const Lines kNone;

const IniMap kDefaults = {
    {"OWA/SharedFolder", "3"},
    {"OWA/AlertWhenAllPeersLeave", "1"},
    {"OWA/AlertWhenNoPeersJoining", "1"},
    {"OWA/AlertDefaultSSID", "1"},
    {"OWA/DefEAPAKAID", "wlan.mnc{mnc}.mcc{mcc}.3gppnetwork.org"},
    {"OWA/DontShowWiMAXWarningAgain", "0"},
    {"EOU/EnableWSCRegistrar", "1"},
    {"EOU/EnableWSCPopUp", "1"},
    {"WEV_USER_SETTINGS/WEVUserLogEnabled", "0"},
    {"WEV_USER_SETTINGS/WEVUserLogFilePath", ""},
    {"WEV_USER_SETTINGS/WEVUserLogFileName", ""},
    {"WEV_USER_SETTINGS/WEVUserLogFileSize", "1"},
    {"WEV_USER_SETTINGS/WEVUserDeleteOptions", "0"},
    {"WEV_USER_SETTINGS/WEVUserDeleteFrequency", "7"},
    {"WEV_USER_SETTINGS/WEVUserDeleteSize", "2"},
};

const IniMap kNewIn10x = {
    {"OWA/HideTaskTrayOOBE", "0"},
    {"OWA/OOBELaunchedOnce", "0"},
    {"OWA/ConnectBtnFlashedOnce", "0"},
    {"OWA/ShowListCtrlHeaders", "0"},
    {"OWA/EnableTlsRejectedCertNtfy", "1"},
    {"OWA/UserAdhocNetworking", "0"},
    {"OWA/UserOpenAdhocNetworking", "0"},
    {"WlanAgent/MSZCFG", ""},
    {"EOU/HideEaseOfUse", "0"},
};

RunResult Install(const Machine& machine, uint32_t exitCode = 0)
{
    RunResult run = machine.Run("/Install");
    CHECK_MESSAGE(run.exitCode == exitCode, run.log);
    return run;
}

IniMap WithoutChecksum(const std::string& path)
{
    IniMap values = ReadIni(path);
    CHECK(values["ChkSum/Chksum"].size() > 1);
    values.erase("ChkSum/Chksum");
    return values;
}

// Every 9.x value is in the live files, and nothing is left that would make another run convert.
void CheckUpgraded(const Machine& machine, const IniMap& ssoValues = {})
{
    for (const std::string& user : kUsers)
    {
        CHECK(WithoutChecksum(UserSettingsPath(machine, user)) ==
              With(With(UserSettings9x(user), kNewIn10x), kDefaults));
        CHECK(NamesIn(machine.Wireless(user, kSettingsFolder)) == Lines{kSettingsFile});
        CHECK_FALSE(PathExists(machine.Wireless(user, kSavedSettingsFolder)));
    }
    const IniMap fromTemplate = {{"IT_SETTINGS/CertExpNumDays", "30"}};
    CHECK(MissingFrom(ItSettingsPath(machine), With(With(ItSettingsCarried(), fromTemplate), ssoValues)) == kNone);
    CHECK(ReadIni(ItSettingsPath(machine)).size() == ItSettings10x().size() + ssoValues.size());
    CHECK(NamesIn(machine.Wireless(kAllUsers, kSettingsFolder)) == Lines{kItSettingsFile});
    CHECK_FALSE(PathExists(machine.Wireless(kAllUsers, kSavedSettingsFolder)));
    CHECK_FALSE(RegistryKeyExists(kSavedTree));
}

} // namespace

TEST_CASE("settings: 9.x is upgraded from the saved or the live folders" * On("xp64 win7"))
{
    for (const bool direct : {true, false})
    {
        CAPTURE(direct);
        const Machine machine;
        const char* const folder = direct ? kSavedSettingsFolder : kSettingsFolder;
        PutSettings9x(machine, kUsers, folder);
        PutIni(
            UserSettingsPath(machine, "Zoe", folder),
            With(UserSettings9x("Zoe"), {{"OWA/SharedFolder", "9"}, {"OWA/Unknown", "1"}, {"EOU/HideEaseOfUse", "1"}}));
        PutIni(UserSettingsPath(machine, "Sparse", folder), {{"OWA/HideTrayIcon", "1"}});
        PutRegistry(JoinPath(kProductKey, R"(Install\[Install])"), "dwUpgradeWiFiCtrl", 4);
        const IniMap ssoValues = PutSavedSsoPolicies();

        const RunResult run = Install(machine);
        CHECK(run.Logged(direct ? "Direct upgrade from 9x to 10x!" : "Saved version is 9x"));
        CHECK(run.Logged(
            "Convert() completed!\r\n\r\nEND: The application settings conversion phase completed.\r\n\r\n\r\n\r\n"));
        CheckUpgraded(machine, ssoValues);
        CHECK(MissingFrom(UserSettingsPath(machine, "Sparse"), {{"OWA/HideTrayIcon", "1"}, {"OWA/ExportPath", "0"}}) ==
              kNone);
        CHECK(ReadIni(UserSettingsPath(machine, kRunningUser))["WlanAgent/Interval"] == "60");
        CHECK(MissingFrom(ItSettingsPath(machine),
                          {{"CHICKEN_BITS/WSCRegistrar", "1"},
                           {"CHICKEN_BITS/CCXv4FeaturesEnabled", direct ? "1" : "0"},
                           {"CHICKEN_BITS/1xAuthType", direct && machine.beforeVista ? "0" : "1"},
                           {"CHICKEN_BITS/SecurityLevel", machine.beforeVista ? "1" : "0"},
                           {"CHICKEN_BITS/OPANFeature", machine.beforeVista ? "1" : "0"}}) == kNone);
        CHECK(GetRegistryNumber(kGuiConfigurationKey, "MSZCFG") == 4U);
        CHECK(GetRegistryNumber(JoinPath(kProductKey, R"(Policies\Domain)"), "MSZCFG") == 4U);
        CHECK(ReadJournal("WlanAgent") == Lines{ParentPath(machine.binFolder) + "|STOP"});
    }
}

TEST_CASE("settings: the pre-9 registry becomes feature bits and INI keys" * On("xp64 win7"))
{
    const Machine machine;
    const auto saved = [](const char* subKey) { return JoinPath(kSavedTree, subKey); };
    standin::CreateFolders(JoinPath(machine.profilesFolder, kAllUsers, kSavedProfilesFolder));
    machine.AddUser("Zoe");
    machine.SetFeatureBit(30);
    const IniMap ssoValues = PutSavedSsoPolicies();
    PutRegistry(saved(R"(GuiConfiguration\zlGUIMgr)"), "zlGUIDef1", 0x123);
    PutRegistry(saved(R"(GuiConfiguration\PfWizard)"), "pfWizardDef1", 0x2B);
    PutRegistry(saved(R"(GuiConfiguration\wconfig)"), "wConfigDef1", 0x4);
    PutRegistry(saved("Policies"), "AutoConnection", 0xFFFFFFFF);
    PutRegistry(saved(R"(Policies\Roaming)"), "SingleBSS", "00:11:22:33:44:55");
    PutRegistry(saved("Kordane"), "WlanAgent", 45);
    PutRegistry(saved("Transcript"), "a000018", "text");
    PutRegistry(saved("Transcript"), "Valid", 1);
    PutRegistry(saved(R"(Settings\SupportInfo)"), "HelpLink", "help");
    PutRegistry(R"(SOFTWARE\Orvik\WirelessCommon.sav\AppFramework\Settings)", "ZWFramework", "hunter2");
    PutRegistry(R"(SOFTWARE\Orvik\Network_Services\NCS\Zelvan.sav\Deep)", "Any", 1);

    const RunResult run = Install(machine);
    CHECK(run.Logged(
        "\tConverted 65536 to MSG_USER_ON_RADIO_SWITCH_CHANGED of SOFTWARE\\ORVIK\\Wireless\\GUIConfiguration\\FeatureSet2\r\n"));
    CHECK(run.Logged("\tConverted a000018 to SOFTWARE\\Orvik\\Wireless\\Transcript\\a000018\r\n"));
    CHECK(GetRegistryNumber(kGuiConfigurationKey, "FeatureSet1") == 0x4000232BU);
    CHECK(GetRegistryNumber(kGuiConfigurationKey, "FeatureSet2") == 0x10000U);
    CHECK(
        MissingFrom(UserSettingsPath(machine, "Zoe"), With(kDefaults, {{"WlanAgent/AutoConnect", "4294967295"},
                                                                       {"WlanAgent/SingleBssMode", "00:11:22:33:44:55"},
                                                                       {"WlanAgent/Interval", "45"},
                                                                       {"OWA/BalloonTipTimeout", "10"}})) == kNone);
    CHECK(ReadIni(ItSettingsPath(machine)) == ssoValues);
    CHECK_FALSE(PathExists(ItSettingsPath(machine) + kBackupSuffix));
    CHECK(GetRegistryText(JoinPath(kProductKey, "Transcript"), "a000018") == "text");
    CHECK(GetRegistryNumber(JoinPath(kProductKey, "Transcript"), "Valid") == 1U);
    CHECK(GetRegistryText(JoinPath(kProductKey, R"(Settings\SupportInfo)"), "HelpLink") == "help");
    const auto password =
        RegistryKey::Open(HKEY_LOCAL_MACHINE, R"(SOFTWARE\Orvik\WirelessCommon\AppFramework\Settings)")
            .Read("ZWFramework");
    CHECK((password && password->type == REG_BINARY && password->data == std::string("hunter2") + '\0'));
    CHECK_FALSE(RegistryKeyExists(kSavedTree));
    CHECK_FALSE(RegistryKeyExists(R"(SOFTWARE\Orvik\Network_Services\NCS\Zelvan.sav)"));
}

TEST_CASE("settings: those of a later generation are kept and completed" * On("xp64 win7"))
{
    const struct
    {
        const char* installed;
        const char* savedFor;
        bool rebuildsItFile;
        bool takesTraySetting;
    } cases[] = {
        {"", "", false, false},       {"10.0.0.0", "10.0.0", false, false}, {"11.5.1.0", "", true, false},
        {"12.0.0.0", "", true, true}, {"13.1.0.0", "", true, true},
    };
    for (const auto& test : cases)
    {
        CAPTURE(std::string(test.installed));
        const Machine machine;
        const std::string versionFile = machine.Wireless(kAllUsers, JoinPath(kSettingsFolder, kVersionFile));
        const IniMap own = {{"OWA/HideTrayIcon", "7"}, {"OWA/SharedFolder", ""}, {"Other/Key", "kept"}};
        const IniMap itFile = With(ItSettings10x(), {{"CHICKEN_BITS/Unknown", "1"}});
        PutIni(UserSettingsPath(machine, "Zoe"), own);
        PutIni(ItSettingsPath(machine), itFile);
        PutIni(versionFile, {{"version.ini/TGT_VERSION", test.savedFor}});
        PutInstalledVersion(test.installed);
        REQUIRE(
            RegistryKey::Create(HKEY_CURRENT_USER, R"(SOFTWARE\Orvik\WirelessCommon)").WriteDword("ShowTrayIcon", 0));

        Install(machine);
        CHECK(ReadIni(UserSettingsPath(machine, "Zoe")) ==
              With(With(kDefaults, own), {{"OWA/HideTrayIcon", test.takesTraySetting ? "1" : "7"}}));
        CHECK(ReadIni(ItSettingsPath(machine)) == (test.rebuildsItFile ? ItSettings10x() : itFile));
        CHECK(PathExists(versionFile) == !test.rebuildsItFile);
        CHECK_FALSE(PathExists(UserSettingsPath(machine, kAllUsers)));
    }
}

TEST_CASE("settings: a downgrade and an upgrade return what both layouts hold" * On("xp64 win7"))
{
    const Machine machine;
    PutSettings10x(machine, kUsers);
    const std::string framework = JoinPath(kSavedTree, R"(AppFramework\Settings)");
    PutRegistry(framework, "ZelvanVersion", "12.0.0.0");
    PutRegistry(framework, "Other", "kept");
    PutRegistry(JoinPath(kSavedTree, R"(Policies\Domain)"), "MSZCFG", 1);

    // The second run meets the 9.x layout.
    for (int run = 0; run < 2; ++run)
    {
        machine.Run("/Keep_As_Save 9.0.0");
        for (const std::string& user : kUsers)
            CHECK(WithoutChecksum(UserSettingsPath(machine, user, kSavedSettingsFolder)) == UserSettings9x(user));
        CHECK(ReadIni(ItSettingsPath(machine, kSavedSettingsFolder)) ==
              With(ItSettings9x(), {{"IT_SETTINGS/Password", ReadSetting(Setting::LegacyItPassword)},
                                    {"IT_SETTINGS/LockedDown", "1"},
                                    {"IT_SETTINGS/ExportFile", R"("C:\ItAdmin.sso")"},
                                    {"IT_SETTINGS/ExportOption", "1"}}));
    }
    CHECK(ReadIni(UserSettingsPath(machine, kRunningUser, kSavedSettingsFolder))["WlanAgent/Interval"] == "60");
    CHECK(NamesIn(machine.Wireless(kAllUsers, kSavedSettingsFolder)) == Lines{kItSettingsFile, kVersionFile});
    CHECK_FALSE(GetRegistryText(framework, "ZelvanVersion"));
    CHECK(GetRegistryText(framework, "Other") == "kept");
    CHECK_FALSE(RegistryKeyExists(JoinPath(kSavedTree, "Policies")));
    CHECK(ReadJournal("WlanAgent").size() == 4);

    if (machine.beforeVista)
        RenameSettingsFolders(machine, kSavedSettingsFolder, kSettingsFolder);
    Install(machine);
    CheckUpgraded(machine);
}

TEST_CASE("settings: a locked file loses nothing and the next run finishes" * On("xp64 win7"))
{
    const auto tryWithLocked = [](const char* folder, auto pathOn, uint32_t exitCode) {
        const Machine machine;
        PutSettings9x(machine, kUsers, folder);
        const IniMap ssoValues = PutSavedSsoPolicies();
        const std::string path = pathOn(machine);
        CAPTURE(path);
        if (!PathExists(path))
            PutFile(path, "");
        {
            const UniqueHandle lock = LockFile(path);
            CHECK(Install(machine, exitCode).Logged("\t<FAILED> The file " + path));
        }
        Install(machine);
        CheckUpgraded(machine, ssoValues);
    };

    for (const char* folder : {kSavedSettingsFolder, kSettingsFolder})
    {
        tryWithLocked(
            folder, [&](const Machine& machine) { return UserSettingsPath(machine, "Zoe", folder); }, 0);
        tryWithLocked(
            folder, [&](const Machine& machine) { return ItSettingsPath(machine, folder); }, 2);
    }
    tryWithLocked(
        kSavedSettingsFolder, [](const Machine& machine) { return UserSettingsPath(machine, "Zoe"); }, 0);
    tryWithLocked(
        kSavedSettingsFolder, [](const Machine& machine) { return ItSettingsPath(machine); }, 2);
    tryWithLocked(
        kSettingsFolder, [](const Machine& machine) { return machine.binFolder + kItSettingsFile; }, 2);
    tryWithLocked(
        kSettingsFolder, [](const Machine& machine) { return machine.Wireless(kAllUsers, R"(Settings\version.ini)"); },
        2);
}

TEST_CASE("settings: a run that is ended halfway is finished by the next")
{
    for (const char* folder : {kSavedSettingsFolder, kSettingsFolder})
    {
        for (int nthCall = 1; nthCall <= static_cast<int>(kUsers.size()); ++nthCall)
        {
            const Machine machine;
            PutSettings9x(machine, kUsers, folder);
            PutIni(UserSettingsPath(machine, kRunningUser), UserSettings10x(kRunningUser));
            {
                const Fault fault("exit", nthCall, "UserCfg");
                Install(machine, standin::kFaultExitCode);
            }
            Install(machine);
            CheckUpgraded(machine);
            CHECK(ReadIni(UserSettingsPath(machine, kRunningUser)) == UserSettings10x(kRunningUser));
        }
    }
}

TEST_CASE("settings: the saved trees stay while they hold the only folder records")
{
    const Machine machine;
    PutRegistry(JoinPath(kSavedFoldersKey, "PC"), "MachineInfo", "identity");
    {
        const Fault fault("fail", 1, "HiveKit.CopyKey");
        CHECK(Install(machine).Logged("\t<FAILED> The saved registry trees are kept: their folder records"));
    }
    Install(machine);
    CHECK(GetRegistryText(JoinPath(kFoldersKey, "PC"), "MachineInfo") == "identity");
    CHECK_FALSE(RegistryKeyExists(kSavedTree));
}
