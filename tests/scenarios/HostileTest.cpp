// What users can do to a program that runs elevated in their folders.
#include "frame/ResultCodes.h"
#include "tests/support/Installation.h"
#include "tests/support/LegacyFiles.h"

namespace
{

constexpr char kVictim[] = R"(C:\Victim)";

// Moves the folder to the victim's place and leaves a junction to it, so that what the program finds through the
// junction is just what it would want to convert and delete.
void ReplaceByJunction(const std::string& folder, const std::string& name)
{
    const std::string target = JoinPath(kVictim, name);
    CreateFolderPath(kVictim);
    REQUIRE(MoveFileA(folder.c_str(), target.c_str()));
    MakeJunction(folder, target);
}

void CheckRoundTrip(const Machine& machine, const std::string& user)
{
    CHECK(Read90UserStore(SavedStore(machine, user), user) == AsDowngraded(SampleUserStore(user)));
    CHECK(MissingFrom(UserSettingsPath(machine, user, kSavedSettingsFolder), UserSettings9x(user)) == Lines{});
}

} // namespace

TEST_CASE("a planted junction aims nothing at another folder" * On("xp64 win7"))
{
    const Machine machine;
    Put9xInstallation(machine, {"honest", "high", "low", "late"});
    WriteLegacyFolder(machine, "legacy", {"Home"});
    ReplaceByJunction(JoinPath(machine.AppData("high"), "Orvik"), "1");
    ReplaceByJunction(machine.Wireless("low", kSavedProfilesFolder), "2");
    ReplaceByJunction(machine.Wireless("low", kSavedSettingsFolder), "3");
    ReplaceByJunction(LegacyFile(machine, "legacy"), "4");
    MakeJunction(machine.Wireless("low", kProfilesFolder), JoinPath(kVictim, "5"));

    auto before = SnapshotOfFolder(kVictim);
    const RunResult up = machine.Run(kInstall);
    CHECK(up.Logged("\t<FAILED> The folder " + machine.Wireless("low", kSavedProfilesFolder) + " is skipped"));
    CHECK(SnapshotOfFolder(kVictim) == before);

    RemoveTree(machine.Wireless("low", kProfilesFolder));
    RemoveTree(JoinPath(machine.AppData("high"), "Orvik"));
    SaveInstallation(machine);
    ReplaceByJunction(machine.Wireless("late", kSavedProfilesFolder), "6");
    ReplaceByJunction(machine.Wireless("late", kSavedSettingsFolder), "7");
    before = SnapshotOfFolder(kVictim);
    CHECK(machine.Run(kDowngradeTo90).exitCode == RESULT_FAILED);
    CHECK(SnapshotOfFolder(kVictim) == before);
    CheckRoundTrip(machine, "honest");
}

TEST_CASE("a hostile version file moves and deletes nothing")
{
    const Machine machine;
    for (const char* name : {"original", "temporary", "target", "original.bak", "temporary.bak"})
        PutFile(JoinPath(kVictim, name), name);
    const auto before = SnapshotOfFolder(kVictim);
    const auto plant = [&](const std::string& user, const std::string& role, const Lines& paths) {
        const std::string file = SavedStore(machine, user, kVersionFile);
        PutIni(file, With(ReadIni(file), {{"PROFILE_DB/TGT_VERSION", kVersion90},
                                          {"PROFILE_DB/ORG_" + role + "_DB_FILE_NAME", paths[0]},
                                          {"PROFILE_DB/SRC_" + role + "_DB_FILE_NAME", paths[1]},
                                          {"PROFILE_DB/TGT_" + role + "_DB_FILE_NAME", paths[2]}}));
    };
    const Lines victims = {R"(C:\Victim\original)", R"(C:\Victim\temporary)", R"(C:\Victim\target)"};
    plant("storeless", "INDIV", victims);
    plant("bob", "INDIV", victims);
    SampleUserStore("bob").Write(SavedStore(machine, "bob"));

    // The true paths, to have a file of one's own swapped for the administrator's database.
    const auto common = [&](const char* file) { return SavedStore(machine, kAllUsers, file); };
    plant(kAllUsers, "IT", {common(kItProfileDbFile), common("ITtemp.enc"), common(kItProfileDb90File)});
    PutFile(common("ITtemp.enc"), "planted");
    SampleAdministratorStore().Write(common(kItProfileDbFile));
    plant(kAllUsers, "SHR", {common(kProfileDbFile), common("Sharedtemp.enc"), common(kProfileDbFile)});
    PutFile(common("Sharedtemp.enc"), "planted");
    PutFile(common(kProfileDbFile), "not in use");

    CHECK(machine.Run(kDowngradeTo90).exitCode == RESULT_OK);
    CHECK(SnapshotOfFolder(kVictim) == before);
    CHECK(Read90UserStore(SavedStore(machine, "bob"), "bob") == AsDowngraded(SampleUserStore("bob")));
    CHECK(GetFile(common(kProfileDbFile)) == "not in use");
    CHECK(Read90AdministratorStore(common(kItProfileDb90File)) == SampleAdministratorStore());
}

TEST_CASE("a run that misses a library loads no other copy and the next one finishes")
{
    // Copies that leave a mark when they are loaded, where a search would find them: the maker's on PATH and in the
    // current folder, Windows' own in the program's folder, which is searched first. Users can write all three.
    const Start start = {.programFolder = R"(C:\Planted\Program)",
                         .currentFolder = R"(C:\Planted\Current)",
                         .pathFolder = R"(C:\Planted\OnPath)"};
    const Lines folders = {start.programFolder, start.currentFolder, start.pathFolder};
    const auto plant = [&] {
        const std::string planted = GetFile(BuildPath(R"(tests\PlantedLibrary.dll)"));
        for (const std::string& folder : folders)
            RemoveTree(folder);
        for (const char* library : {"DiagLog.dll", "HiveKit.dll", "RecVault.dll", "UserCfg.dll", "WlanStore.dll"})
        {
            PutFile(JoinPath(start.pathFolder, library), planted);
            PutFile(JoinPath(start.currentFolder, library), planted);
        }
        for (const char* library : {"USERENV.dll", "Secur32.dll"})
            PutFile(JoinPath(start.programFolder, library), planted);
    };
    const auto marks = [&] {
        Lines found;
        for (const std::string& folder : folders)
        {
            for (const std::string& name : NamesIn(folder))
            {
                if (name.ends_with(".ran"))
                    found.push_back(JoinPath(folder, name));
            }
        }
        return found;
    };

    const std::string notLoaded = "\t<FAILED> Failed to load the dynamic link library: ";
    const struct
    {
        std::string library;
        uint32_t exitCode;
        std::string logEnd;
    } cases[] = {
        {"HiveKit.dll", 1, notLoaded + "HiveKit.dll\r\n"},
        {"UserCfg.dll", 1, notLoaded + "UserCfg.dll\r\n"},
        {"RecVault.dll", 1, notLoaded + "RecVault.dll\r\n"},
        {"WlanStore.dll", 1, "Failed to initialize the Profile Manager API component.\r\n\r\n\r\n"},
        {"DiagLog.dll", 0, ""}, // optional
    };
    for (const auto& row : cases)
    {
        const auto& [library, exitCode, logEnd] = row;
        CAPTURE(row.library);
        const Machine machine;
        Put9xInstallation(machine, {"bob"});
        plant();
        const std::string path =
            PathExists(machine.binFolder + library) ? machine.binFolder + library : machine.commonFolder + library;
        const std::string content = GetFile(path);
        RemoveTree(path);

        const RunResult run = machine.Run(kInstall, start);
        CHECK(run.exitCode == exitCode);
        CHECK(run.log.ends_with(logEnd + "PROGRAM END: Terminated!\r\n"));
        CHECK(marks() == Lines{});

        PutFile(path, content);
        CHECK(machine.Run(kInstall, start).exitCode == 0);
        CHECK(marks() == Lines{});
        CHECK(StoreContent::Read(LiveStore(machine, "bob")) == AsMigrated(SampleUserStore("bob")));
        CHECK(MissingFrom(UserSettingsPath(machine, "bob"), UserSettings9x("bob")) == Lines{});
    }
}

TEST_CASE("names with a backslash for a trail byte go up and down" * On("xp64-ja win7-ja"))
{
    const Machine machine;
    // The second character's trail byte is an upper-case letter, which lower-casing the user text must leave alone.
    const std::string user = "\x83\x41\x95\x5C";
    StoreContent content = SampleUserStore(user, 1);
    SetField(content.profiles[0].Name, "\x83\x5C\x94\x5C");
    content.preferred = content.lastApplied = {content.profiles[0].Name};
    Put9xInstallation(machine, {user});
    Write90UserStore(SavedStore(machine, user), user, content);

    CHECK_FALSE(machine.Run(kInstall).Logged("<FAILED>"));
    CHECK(StoreContent::Read(LiveStore(machine, user)) == content);
    SaveInstallation(machine);
    CHECK(machine.Run(kDowngradeTo90).exitCode == RESULT_OK);
    CHECK(Read90UserStore(SavedStore(machine, user), user) == AsDowngraded(content));
    CHECK(MissingFrom(UserSettingsPath(machine, user, kSavedSettingsFolder), UserSettings9x(user)) == Lines{});
}

namespace
{

// Names that the ANSI functions would give back as ways out of their folder, to C:\Victim\NAME: through fullwidth,
// yen and set-minus look-alikes of the backslash.
void PutWaysOut(const std::string& folder, const std::wstring& name)
{
    // More than any folder here lies below the drive's root; Windows stops at the root.
    constexpr int kLevelsUp = 9;
    CreateFolderPath(folder);
    for (const wchar_t separator : {L'\uFF3C', L'\u00A5', L'\u2216'})
    {
        std::wstring way = ToWide(JoinPath(folder, ""));
        for (int i = 0; i < kLevelsUp; ++i)
            way += std::wstring(L"..") + separator;
        way += std::wstring(L"Victim") + separator + name;
        const UniqueHandle file(CreateFileW(way.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        REQUIRE(WriteAll(file.Get(), "planted"));
    }
}

constexpr wchar_t kUnnamedUser[] = L"\u0141ukasz";

// Gives the profile folder of a user a name that no code page carries exactly, and one that Windows fits to name.
void RenameProfileFolder(const Machine& machine, const std::string& user, const std::wstring& name)
{
    const std::wstring from = ToWide(JoinPath(machine.profilesFolder, user));
    REQUIRE(MoveFileW(from.c_str(), (ToWide(JoinPath(machine.profilesFolder, "")) + name).c_str()));
}

struct Planted
{
    const char* what;
    void (*plant)(const Machine&);
    const char* alsoWhole = nullptr; // a user whose data must come through as that of "honest" does
    bool downgradeFails = false;
};

const Planted kPlanted[] = {
    {"a way out in a saved store folder that is emptied",
     [](const Machine& machine) {
         Put9xInstallation(machine, {"bob"});
         PutWaysOut(machine.Wireless("bob", kSavedProfilesFolder), L"file");
     },
     "bob"},
    {"a way out in a saved settings folder",
     [](const Machine& machine) { PutWaysOut(machine.Wireless("bob", kSavedSettingsFolder), L"file"); }},
    {"a way to another user's secret in a legacy folder",
     [](const Machine& machine) {
         LegacyProfile("Secret")
             .Set({{"WepAlgorithm", "1"}})
             .Bind("Wep1", "0123456789")
             .Write(R"(C:\Victim\s.profile)");
         WriteLegacyList(machine, "bob", {});
         PutWaysOut(LegacyFile(machine, "bob"), L"s.profile");
     }},
    {"a hard link where the library puts a draft",
     [](const Machine& machine) {
         Put9xInstallation(machine, {"bob"});
         const std::string draft = machine.Wireless("bob", JoinPath(kProfilesFolder, kProfileDbFile)) + '~';
         CreateFolderPath(ParentPath(draft));
         REQUIRE(CreateHardLinkA(draft.c_str(), R"(C:\Victim\file)", nullptr));
     },
     "bob"},
    {"a profile folder with product data whose name is fitted to another user's",
     [](const Machine& machine) {
         Put9xInstallation(machine, {"Lookalike"});
         RenameProfileFolder(machine, "Lookalike", kUnnamedUser);
         Put9xInstallation(machine, {"Lukasz"});
     },
     "Lukasz", true},
    {"a profile folder without product data and a name that cannot be carried",
     [](const Machine& machine) {
         machine.AddUser("Nameless");
         RenameProfileFolder(machine, "Nameless", L"\u0141ena");
     }},
    {"a junction in the application-data path to another user's",
     [](const Machine& machine) {
         Put9xInstallation(machine, {"alice"});
         MakeJunction(machine.AppData("bob"), machine.AppData("alice"));
     },
     "alice", true},
    {"Windows' own link to Default",
     [](const Machine& machine) {
         Put9xInstallation(machine, {"Default"});
         if (!machine.beforeVista)
             MakeJunction(JoinPath(machine.profilesFolder, "Default User"),
                          JoinPath(machine.profilesFolder, "Default"));
     }},
};

} // namespace

TEST_CASE("what users plant in their folders reaches nothing else" * On("xp64 win7 xp64-ja win7-ja"))
{
    for (const Planted& planted : kPlanted)
    {
        const std::string what = planted.what;
        CAPTURE(what);
        const Machine machine;
        PutFile(R"(C:\Victim\file)", "precious");
        Put9xInstallation(machine, {"honest"});
        planted.plant(machine);
        Lines whole = {"honest"};
        if (planted.alsoWhole)
            whole.push_back(planted.alsoWhole);
        const std::wstring unnamedFolder = ToWide(JoinPath(machine.profilesFolder, "")) + kUnnamedUser;
        const Snapshot outside = SnapshotOfFolder(kVictim);
        const Snapshot unnamed = SnapshotOfFolder(unnamedFolder);

        const RunResult up = machine.Run(kInstall);
        CHECK(up.exitCode == 0);
        for (const std::string& user : whole)
            CHECK(StoreContent::Read(LiveStore(machine, user)) == AsMigrated(SampleUserStore(user)));
        const std::optional<StoreContent> bobs = StoreContent::Read(LiveStore(machine, "bob"));
        CHECK_FALSE((bobs && bobs->Find("Secret")));
        CHECK(up.Logged("<FAILED> The profile folder") == !unnamed.empty());

        SaveInstallation(machine);
        const RunResult down = machine.Run(kDowngradeTo90);
        CHECK_MESSAGE(down.exitCode == (planted.downgradeFails ? RESULT_FAILED : RESULT_OK), down.log);
        for (const std::string& user : whole)
            CheckRoundTrip(machine, user);
        CHECK(SnapshotOfFolder(kVictim) == outside);
        CHECK(SnapshotOfFolder(unnamedFolder) == unnamed);
    }
}
