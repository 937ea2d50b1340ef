// "/Install" over the generations before 9.0.
#include "tests/support/LegacyFiles.h"
#include "tests/support/Stores.h"

namespace
{

StoreContent LibraryStore(const Machine& machine, const std::string& user, const char* file = kProfileDbFile)
{
    return StoreContent::Read(LiveStore(machine, user, file)).value_or(StoreContent());
}

} // namespace

TEST_CASE("legacy files arrive in the library" * On("xp64"))
{
    const Machine machine;
    WriteLegacyFolder(machine, kAllUsers, {"Gate", "Campus"});
    // This name is also part of the common application-data path.
    WriteLegacyFolder(machine, "Data", {"Work", "Home"});

    const RunResult run = machine.Run("/Install");
    CHECK(run.exitCode == 0);
    CHECK(run.Logged("\t2 profile(s) in folder (Data) is/are converted."));
    CHECK(run.log.ends_with("Pre-9.0 to 10.0 completed.\r\n\r\n\r\nPROGRAM END: Terminated!\r\n"));

    const StoreContent user = LibraryStore(machine, "Data");
    REQUIRE(user.Find("Home"));
    CHECK(FieldText(user.Find("Home")->Wep1) == "0123456789");
    CHECK(user.preferred == Lines{"Work", "Home"});
    CHECK(user.lastApplied == Lines{"Work"});
    const StoreContent common = LibraryStore(machine, kAllUsers, kItProfileDbFile);
    CHECK(common.preLogon == Lines{"Gate"});
    CHECK(common.persistent == Lines{"Campus"});
    CHECK_FALSE(PathExists(LegacyFile(machine, "Data")));
    CHECK_FALSE(PathExists(LegacyFile(machine, kAllUsers)));
}

TEST_CASE("a legacy file stays until its content has arrived" * On("xp64"))
{
    const Machine machine;
    SUBCASE("a damaged profile keeps its list, also for the next run")
    {
        for (const char* user : {kAllUsers, "bob"})
        {
            WriteLegacyFolder(machine, user, {"Good", "Bad"});
            LegacyProfile("Bad").Set({{"Wep2", "damaged"}}).Write(LegacyFile(machine, user, "Bad.profile"));
        }
        WriteLegacyFolder(machine, "greedy", {"Good"});
        WriteLegacyList(machine, "greedy", {"Good"}, INT_MAX);
        LegacyProfile("Unlisted").Write(LegacyFile(machine, "listless", "a.profile"));

        for (int run = 0; run < 2; ++run)
        {
            machine.Run("/Install");
            CHECK(NamesIn(LegacyFile(machine, kAllUsers)) == Lines{"Bad.profile", "PreferredProfile.lst"});
            CHECK(NamesIn(LegacyFile(machine, "bob")) == Lines{"Bad.profile", "PreferredProfile.lst"});
            CHECK(NamesIn(LegacyFile(machine, "greedy")) == Lines{"PreferredProfile.lst"});
            CHECK(NamesIn(LegacyFile(machine, "listless")) == Lines{"a.profile"});
            CHECK(LibraryStore(machine, "bob").preferred == Lines{"Good"});
            CHECK(LibraryStore(machine, "greedy").preferred == Lines{"Good"});
        }
    }
    SUBCASE("an exception is a failure of that profile")
    {
        WriteLegacyFolder(machine, "bob", {"Only"});
        const Fault fault("throw", 1, "WlanStore.WifiSetProfile");
        const RunResult run = machine.Run("/Install");
        CHECK(run.Logged("\t<FAILED> Failed to save profile named Only\r\n"
                         "\t<FAILED> Error code from Profile Manager API: \x98\x32\x04\x80\r\n"));
        CHECK(run.Logged("\t0 profile(s) in folder (bob) is/are converted."));
        CHECK(run.Logged("START: The profiles conversion from 9.0 to 10.0 started."));
        CHECK(NamesIn(LegacyFile(machine, "bob")) == Lines{"LastProfile.txt", "Only.profile", "PreferredProfile.lst"});
    }
}
