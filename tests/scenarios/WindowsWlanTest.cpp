// The backups of Windows' WLAN store, and their repair.
#include "tests/support/WindowsWlan.h"

using enum ProfileKind;

namespace
{

const Lines kStationFiles = {"Home.xml", "Work.xml"};
const Lines kCpFiles = {"Pan.xml"};

// What an upgrade to Windows 7 leaves. Answers the archive's two interface folders.
std::pair<std::string, std::string> MigrateBadly(const WindowsWlan& wlan)
{
    wlan.FillStore();
    PutWlanProfile(wlan.stationBackup, "Home", Station);
    PutWlanProfile(wlan.stationBackup, "Pan", Cp);
    PutFile(JoinPath(wlan.stationBackup, "Broken.xml"),
            "<WLANProfile><name>Broken</name><IHVSecData>01</IHVSecData></WLANProfile>");

    const std::string first = JoinPath(wlan.archive, "{1}");
    const std::string second = JoinPath(wlan.archive, "{2}");
    PutFile(JoinPath(first, "Home.xml"), WlanProfileXml("An older Home", Station));
    PutWlanProfile(first, "Pan", Cp);
    PutWlanProfile(second, "Work", Station);
    PutFile(JoinPath(second, "Junk.xml"), "");
    return {first, second};
}

} // namespace

TEST_CASE("the Windows profiles are backed up and restored and removed" * On("vista win10"))
{
    const Machine machine;
    const WindowsWlan wlan(machine);
    wlan.FillStore();

    CHECK(machine.Run("/Vista_Backup").exitCode == RESULT_OK);
    CHECK(NamesIn(wlan.stationStore).size() + NamesIn(wlan.cpStore).size() == 0);
    CHECK(wlan.Lost() == Lines{});

    CHECK(machine.Run("/Vista_Restore").exitCode == RESULT_OK);
    CHECK(NamesIn(ParentPath(wlan.stationBackup)) == Lines{});
    CHECK(wlan.Lost() == Lines{});

    CHECK(machine.Run("/Vista_Remove").exitCode == RESULT_OK);
    CHECK(wlan.Lost().size() == 3);
}

TEST_CASE("a failed half of a Windows profile mode is the exit code")
{
    const struct
    {
        const char* option;
        const char* action;
        int call;
        const char* prefix;
        Result exitCode;
        const char* line;
    } cases[] = {
        {"/Vista_Backup", "fail", 3, "WlanStore.BackUp", RESULT_DATABASE_LOCKED,
         "\r\n\r\nVista_Backup failed:STA.\r\n"},
        {"/Vista_Backup", "fail", 2, "WlanStore.Remove", RESULT_DATABASE_LOCKED, "\tProfile remove failed."},
        {"/Vista_Backup", "throw", 4, "WlanStore.BackUp", RESULT_FAILED, "profiles.\r\n\r\nVista_Backup failed:CP."},
        {"/Vista_Restore", "fail", 3, "WlanStore.Restore", RESULT_DATABASE_LOCKED, "Vista_Restore failed:STA."},
        {"/Vista_Restore", "fail", 2, "WlanStore.Create", RESULT_FAILED, "manager.\r\n\r\nVista_Restore failed:CP."},
        {"/Vista_Remove", "throw", 1, "WlanStore.Remove", RESULT_FAILED, "Vista_Remove failed.\r\n"},
    };
    for (const auto& each : cases)
    {
        const Machine machine;
        const WindowsWlan wlan(machine);
        each.option == std::string("/Vista_Backup") ? wlan.FillStore() : wlan.FillBackups();
        const Fault fault(each.action, each.call, each.prefix);
        const RunResult run = machine.Run(each.option);
        INFO(run.log);
        CHECK(run.exitCode == each.exitCode);
        CHECK(run.Logged(each.line));
        CHECK(wlan.Lost() == Lines{});
    }
}

TEST_CASE("the Windows profiles are restored without their own backup folder")
{
    const Machine machine;
    const WindowsWlan wlan(machine);
    const std::string legacy = machine.installFolder + kSavedProfilesFolder;

    SUBCASE("no station backup is only logged")
    {
        RemoveTree(machine.binFolder + "PeerLink.dll");
        const RunResult run = machine.Run("/Vista_Restore");
        CHECK(run.exitCode == RESULT_OK);
        CHECK(run.Logged("\tUnable to find WLANProfile.sav.\r\n\r\nVista_Restore failed:STA.\r\n"
                         "\t* Unable to Restore Vista CP Profiles!"));
    }
    SUBCASE("the CP half leaves a legacy folder to the station half")
    {
        PutWlanProfile(legacy, "Home", Station);
        {
            const Fault fault("fail", 1, "WlanStore.Restore");
            CHECK(machine.Run("/Vista_Restore").exitCode == RESULT_DATABASE_LOCKED);
        }
        machine.Run("/Vista_Restore");
        CHECK(NamesIn(wlan.stationStore) == Lines{"Home.xml"});
        CHECK_FALSE(PathExists(legacy));
    }
    SUBCASE("a legacy folder stays until both halves have restored from it")
    {
        PutWlanProfile(legacy, "Home", Station);
        PutWlanProfile(legacy, "Pan", Cp);
        {
            // Each half is hit once, and then once for each file.
            const Fault fault("fail", 4, "WlanStore.Restore");
            machine.Run("/Vista_Restore");
            CHECK(fault.Hit() == "WlanStore.RestoreProfileDataBase");
        }
        CHECK(NamesIn(legacy) == Lines{"Home.xml", "Pan.xml"});
        CHECK(machine.Run("/Vista_Restore").exitCode == RESULT_OK);
        CHECK(NamesIn(wlan.stationStore) == Lines{"Home.xml", "Pan.xml"});
        CHECK(NamesIn(wlan.cpStore) == Lines{"Home.xml", "Pan.xml"});
        CHECK_FALSE(PathExists(legacy));
    }
    SUBCASE("a link in place of the common folder is not followed")
    {
        const std::string file = PutWlanProfile(R"(C:\Elsewhere)", "Home", Station);
        MakeJunction(machine.Wireless(kAllUsers, kProfilesFolder), ParentPath(file));
        CHECK(machine.Run("/Vista_Restore").exitCode == RESULT_FAILED);
        CHECK(NamesIn(wlan.stationStore) == Lines{});
        CHECK(PathExists(file));
    }
}

TEST_CASE("the Windows 7 repair rebuilds both backups from the archive")
{
    const Machine machine;
    const WindowsWlan wlan(machine);
    const auto [first, second] = MigrateBadly(wlan);

    SUBCASE("at once") {}
    SUBCASE("after a run in which a copy failed")
    {
        const std::string obstacle = JoinPath(wlan.stationBackup, "Work.xml");
        PutFile(JoinPath(obstacle, "in the way"), "");
        const RunResult run = machine.Run("/Fix_Win7_Migration");
        CHECK(run.exitCode == RESULT_FAILED);
        CHECK(run.Logged("archive are kept.\r\n\r\nFix_Win7_Migration failed.\r\n"));
        CHECK(NamesIn(wlan.stationStore) == kStationFiles);
        RemoveTree(obstacle);
    }

    CHECK(machine.Run("/Fix_Win7_Migration").exitCode == RESULT_OK);
    CHECK(NamesIn(wlan.stationStore).size() + NamesIn(wlan.cpStore).size() == 0);
    CHECK(wlan.Lost() == Lines{});
    CHECK(NamesIn(wlan.stationBackup) == kStationFiles);
    CHECK(NamesIn(wlan.cpBackup) == kCpFiles);
    CHECK(NamesIn(first) == Lines{"Home.xml"});
    CHECK(NamesIn(second) == Lines{"Junk.xml", "Work.xml"});
    CHECK(machine.Run("/Fix_Win7_Migration").Logged("migration issue not detected. Exiting."));
}

TEST_CASE("the Windows 7 repair deletes nothing that it cannot judge")
{
    const Machine machine;
    const WindowsWlan wlan(machine);
    const std::string first = MigrateBadly(wlan).first;
    Lines kept = NamesIn(wlan.stationBackup);

    SUBCASE("no parser")
    {
        const Fault fault("fail", 1, "WlanStore.InitializeParser");
        CHECK(machine.Run("/Fix_Win7_Migration").exitCode == RESULT_FAILED);
    }
    SUBCASE("no crypto library")
    {
        RemoveTree(machine.commonFolder + "Libeay32.dll");
        CHECK(machine.Run("/Fix_Win7_Migration").exitCode == 1);
    }
    SUBCASE("a crypto library that cannot start")
    {
        PutFile(machine.commonFolder + "Libeay32.dll", GetFile(BuildPath(R"(tests\StuckCrypto.dll)")));
        const RunResult run = machine.Run("/Fix_Win7_Migration");
        CHECK(run.exitCode == RESULT_FAILED);
        CHECK(run.Logged("\t<FAILED> No profile can be deciphered;"));
    }
    SUBCASE("a locked backup and an archive without CP profiles")
    {
        RemoveTree(first);
        const UniqueHandle lock = LockFile(JoinPath(wlan.stationBackup, "Broken.xml"));
        const RunResult run = machine.Run("/Fix_Win7_Migration");
        CHECK(run.exitCode == RESULT_OK);
        CHECK(run.Logged("No CP Profiles found in Migration Profile Archive. Exiting."));
        kept = {"Broken.xml", "Home.xml"};
    }
    CHECK(NamesIn(wlan.stationBackup) == kept);
    CHECK(NamesIn(wlan.cpStore) == kCpFiles);
}
