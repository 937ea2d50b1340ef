#include "platform/Registry.h"
#include "settings/VantuSetting.h"
#include "standins/StandIn.h"
#include "tests/support/Settings.h"

namespace
{

using enum PREV_VERSION_CODE;

const Lines kNone;

PREV_VERSION_CODE Detect()
{
    CVantuSetting converter(nullptr);
    converter.GetTalvoVersion();
    return converter.GetVersionCode();
}

SettingsStatus Install()
{
    CVantuSetting converter(nullptr);
    converter.GetTalvoVersion();
    const SettingsStatus status = converter.Convert();
    converter.RemoveVersionMarker();
    return status;
}

void Downgrade()
{
    CVantuSetting converter(nullptr);
    converter.DowngradeIni100To90();
    converter.SaveUserSettingsForDowngrade();
}

} // namespace

TEST_CASE("settings: the earlier generation is detected")
{
    const struct
    {
        const char* savedFor;
        const char* installed;
        PREV_VERSION_CODE code;
    } cases[] = {
        {"9.0.0", "12.0", Saved9x}, {"9.0.0.0", "12", V12}, {"10.0.0", "10.0.0.0", V10}, {"10.0.0", "12.0", None},
        {"", "10.0.0.0", None},     {"", "11.5.1.0", V11},  {"", "13.0", V13},           {"", "120.0", None},
    };
    const Machine machine;
    CHECK(Detect() == None);
    PutRegistry(R"(SOFTWARE\Orvik\WirelessCommon\AppFramework\Settings)", "ZelvanVersion", "11.0");
    CHECK(Detect() == V11);

    const std::string versionFile = machine.Wireless(kAllUsers, JoinPath(kSettingsFolder, kVersionFile));
    for (const auto& test : cases)
    {
        PutIni(versionFile, {{"version.ini/TGT_VERSION", test.savedFor}});
        PutInstalledVersion(test.installed);
        CHECK_MESSAGE(Detect() == test.code, std::string(test.savedFor), " ", std::string(test.installed));
    }

    PutInstalledVersion("12.0");
    const UniqueHandle lock = LockFile(versionFile);
    CHECK(Detect() == None);
    CHECK(machine.Run("/Install").exitCode == 2);
    standin::CreateFolders(machine.Wireless(kAllUsers, kSavedSettingsFolder));
    CHECK(Detect() == Direct9x);
    standin::CreateFolders(JoinPath(machine.profilesFolder, kAllUsers, kSavedProfilesFolder));
    CHECK(Detect() == Pre9);
}

TEST_CASE("settings: the product is stopped and restarted" * On("xp64 win7"))
{
    const Machine machine;
    CVantuSetting converter(nullptr);
    const std::string folder = ParentPath(machine.binFolder);
    REQUIRE(CopyWholeFile(machine.binFolder + "WlanAgent.exe", machine.commonFolder + "HubShell.exe"));
    CHECK(converter.RestartServices() == 1);
    CHECK(ReadJournal("WlanAgent") ==
          (machine.beforeVista ? Lines{folder + '|', folder + "|/tf Orvik Zelvan/Wireless"} : kNone));

    // The message goes out even when there is no program to start.
    const HWND window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    RemoveRegistryValue(kProductKey, kBinDirValue);
    CHECK(converter.ShutDownServices() == static_cast<uint32_t>(SettingsStatus::StringReadFailed));
    const UINT request = RegisterWindowMessageA("ORVIK_WLAN_APP_FRAMEWORK_MSG_ID");
    MSG message = {};
    CHECK(PeekMessageA(&message, window, request, request, PM_REMOVE));
    CHECK(message.lParam == 0x8111);
    CHECK(converter.Convert() == SettingsStatus::StringReadFailed);
}

TEST_CASE("settings: the saved feature word decides which policies are carried")
{
    const std::pair<std::optional<DWORD>, Lines> cases[] = {
        {0x2, {"LockedDown"}},
        {0x8, {"Persistent"}},
        {0x10, {"Prelogon"}},
        {std::nullopt, {"LockedDown", "Persistent", "Prelogon"}},
    };
    for (const auto& [features, leftOut] : cases)
    {
        const Machine machine;
        IniMap expected = PutSavedSsoPolicies();
        for (const std::string& key : leftOut)
            expected.erase("IT_SETTINGS/" + key);
        PutRegistry(JoinPath(kSavedTree, "Transcript"), "a000001", "text");
        const std::string gui = JoinPath(kSavedTree, "GuiConfiguration");
        features ? PutRegistry(gui, "FeatureSet2", *features) : RemoveRegistryValue(gui, "FeatureSet2");

        CHECK(Install() == SettingsStatus::Ok);
        CHECK(ReadIni(ItSettingsPath(machine)) == expected);
        CHECK(RegistryKeyExists(JoinPath(kProductKey, "Transcript")) == expected.contains("IT_SETTINGS/LockedDown"));
    }
}

TEST_CASE("settings: the saved trees stay when a value does not arrive" * On("xp64 win7"))
{
    const Machine machine;
    machine.AddUser("Zoe"); // listed last, so that there is no backup before Windows 6.0
    PutSavedSsoPolicies();
    const std::string itFile = ItSettingsPath(machine);
    PutIni(itFile, ItSettings10x());

    SUBCASE("the file cannot be replaced")
    {
        PutFile(itFile + kBackupSuffix, "stale");
        const UniqueHandle reader = OpenForReading(itFile);
        CHECK(Install() == SettingsStatus::IniWriteFailed);
        CHECK(ReadIni(itFile) == ItSettings10x());
        CHECK(GetFile(itFile + kBackupSuffix) == (machine.beforeVista ? "stale" : GetFile(itFile)));
    }
    SUBCASE("the file has a second name")
    {
        // It cannot be read for its update, yet a backup could be copied over it.
        PutFile(itFile + kBackupSuffix, "stale");
        const std::string content = GetFile(itFile);
        const std::string secondName = R"(C:\Elsewhere\ItSttngs.ini)";
        standin::CreateFolders(ParentPath(secondName));
        REQUIRE(CreateHardLinkA(secondName.c_str(), itFile.c_str(), nullptr));
        CHECK(Install() != SettingsStatus::Ok);
        REQUIRE(RemoveFile(secondName));
        CHECK(GetFile(itFile) == content);
        CHECK(GetFile(itFile + kBackupSuffix) == "stale");
    }
    SUBCASE("a key cannot be created")
    {
        // Nothing lasting can be made below a volatile key.
        UniqueKey key;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, JoinPath(kProductKey, "Settings").c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_READ, nullptr, key.Put(), nullptr);
        PutRegistry(JoinPath(kSavedTree, R"(Settings\SupportInfo)"), "Contact", "desk");
        CHECK(Install() == SettingsStatus::Ok);
    }
    SUBCASE("a user cannot be given the template")
    {
        standin::CreateFolders(JoinPath(machine.profilesFolder, kAllUsers, kSavedProfilesFolder));
        PutRegistry(JoinPath(kSavedTree, "Kordane"), "WlanAgent", 45);
        const UniqueHandle lock = LockFile(machine.binFolder + kSettingsFile);
        CHECK(Install() == SettingsStatus::Ok);
        CHECK_FALSE(PathExists(UserSettingsPath(machine, "Zoe")));
    }
    CHECK(RegistryKeyExists(kSavedTree));
}

TEST_CASE("settings: values that are current already are not replaced")
{
    const Machine machine;
    PutSettings10x(machine, {"Zoe"}, kSettingsFolder);
    const IniMap itValues = With(ItSettings10x(), PutSavedSsoPolicies());

    SUBCASE("an empty saved folder")
    {
        standin::CreateFolders(machine.Wireless(kAllUsers, kSavedSettingsFolder));
    }
    SUBCASE("saved folders that no downgrade has reached")
    {
        RenameSettingsFolders(machine, kSettingsFolder, kSavedSettingsFolder);
    }
    SUBCASE("a second installation")
    {
        Install();
        PutInstalledVersion("12.0");
    }
    CHECK(Install() == SettingsStatus::Ok);
    CHECK(ReadIni(UserSettingsPath(machine, "Zoe")) == UserSettings10x("Zoe"));
    CHECK(ReadIni(ItSettingsPath(machine)) == itValues);
    CHECK_FALSE(PathExists(machine.Wireless(kAllUsers, kSavedSettingsFolder)));
}

TEST_CASE("settings: a saved folder is emptied without loss and never through a link")
{
    const Machine machine;
    const std::string elsewhere = JoinPath(standin::kFolder, "Elsewhere");
    PutSettings9x(machine, {"Zoe"});
    PutFile(machine.Wireless(kAllUsers, R"(Settings.sav\ITTool.ini)"), "tool");
    PutIni(JoinPath(elsewhere, kSettingsFile), UserSettings10x("Victim"));
    MakeJunction(machine.Wireless("Mallory", kSavedSettingsFolder), elsewhere);
    MakeJunction(machine.Wireless("Trudy", kSettingsFolder), elsewhere);

    CHECK(Install() == SettingsStatus::Ok);
    CHECK(MissingFrom(UserSettingsPath(machine, "Zoe"), UserSettings9x("Zoe")) == kNone);
    CHECK((GetFileAttributesA(machine.Wireless("Zoe", kSettingsFolder).c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0);
    CHECK(GetFile(machine.Wireless(kAllUsers, R"(Settings\ITTool.ini.sav)")) == "tool");
    CHECK(Detect() == None);

    Downgrade();
    CHECK(NamesIn(elsewhere) == Lines{kSettingsFile});
    CHECK(ReadIni(JoinPath(elsewhere, kSettingsFile)) == UserSettings10x("Victim"));
}

TEST_CASE("settings: a downgrade never puts defaults in place of real values")
{
    const Machine machine;
    PutSettings10x(machine, {"Locked"});
    PutSettings10x(machine, {"Unsaved"}, kSettingsFolder);
    machine.AddUser("New");
    const std::string userFile = UserSettingsPath(machine, "Locked", kSavedSettingsFolder);
    const std::string itFile = ItSettingsPath(machine, kSavedSettingsFolder);
    {
        const UniqueHandle locks[] = {LockFile(userFile), LockFile(itFile),
                                      LockFile(machine.binFolder + kSettingsFile)};
        Downgrade();
    }
    CHECK(ReadIni(userFile) == UserSettings10x("Locked"));
    CHECK(ReadIni(itFile) == ItSettings10x());
    CHECK_FALSE(PathExists(UserSettingsPath(machine, "New", kSavedSettingsFolder)));
    CHECK(MissingFrom(UserSettingsPath(machine, "Unsaved", kSavedSettingsFolder), UserSettings9x("Unsaved")) == kNone);
}

TEST_CASE("settings: the operations that no mode calls")
{
    const Machine machine;
    CVantuSetting converter(nullptr);

    const std::string userFile = UserSettingsPath(machine, kRunningUser);
    PutIni(userFile, UserSettings10x("Ann"));
    CHECK(converter.SyncUserSetting("BalloonTipTimeout", userFile) == SettingsStatus::Ok);
    converter.DowngradeUserIni100To90(userFile);
    CHECK(MissingFrom(userFile, With(UserSettings9x("Ann"), {{"OWA/BalloonTipTimeout", "10"}})) == kNone);
    CHECK_FALSE(ReadIni(userFile).contains("EOU/HideEaseOfUse"));
    CHECK(converter.DeleteCurrentUserSettingsIni() == SettingsStatus::Ok);
    CHECK_FALSE(PathExists(userFile));

    const std::string source = machine.Wireless(kAllUsers, R"(Settings\Old.ini)");
    REQUIRE(converter.PrepareITSettingsFile() == SettingsStatus::Ok);
    for (const auto& [lockedDown, connectivity] : {std::pair{"10", "2"}, {"0", "0"}, {"x", "1"}})
    {
        PutIni(source, {{"IT_SETTINGS/CacheCredentials", "57"},
                        {"IT_SETTINGS/Prelogon", "3"},
                        {"IT_SETTINGS/LockedDown", lockedDown}});
        converter.ConvertItSettings(source);
        CHECK(ReadIni(ItSettingsPath(machine)) == IniMap{{"IT_SETTINGS/CacheCredentials", "5"},
                                                         {"CHICKEN_BITS/UserXpEnable", "1"},
                                                         {"CHICKEN_BITS/Persistent", "0"},
                                                         {"CHICKEN_BITS/Prelogon", "1"},
                                                         {"CHICKEN_BITS/ProfileConnectivity", connectivity}});
    }
}
