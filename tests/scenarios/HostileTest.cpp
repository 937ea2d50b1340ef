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

TEST_CASE("a run that misses a library loses nothing and the next one finishes")
{
    for (const std::string library : {"HiveKit.dll", "UserCfg.dll", "RecVault.dll", "DiagLog.dll"})
    {
        CAPTURE(library);
        const Machine machine;
        Put9xInstallation(machine, {"bob"});
        const std::string path =
            PathExists(machine.binFolder + library) ? machine.binFolder + library : machine.commonFolder + library;
        const std::string content = GetFile(path);
        RemoveTree(path);

        const RunResult run = machine.Run(kInstall);
        const bool isNeeded = library != "DiagLog.dll";
        CHECK(run.exitCode == (isNeeded ? 1 : 0));
        CHECK(run.log.ends_with("\t<FAILED> Failed to load the dynamic link library: " + library +
                                "\r\nPROGRAM END: Terminated!\r\n") == isNeeded);

        PutFile(path, content);
        CHECK(machine.Run(kInstall).exitCode == 0);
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
