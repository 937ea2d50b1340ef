// "/Install" over 9.0 stores, and "/Keep_As_Save 9.0.0" back to them.
#include "frame/ResultCodes.h"
#include "security/SensitiveFieldsEncrypter.h"
#include "standins/VaultFile.h"
#include "tests/support/Installation.h"

namespace
{

// The installer has saved the folders of a running 9.x.
void MarkDirectUpgrade(const Machine& machine)
{
    PutFile(machine.Wireless(kAllUsers, R"(Settings.sav\ItSttngs.ini)"), "");
}

// The folders are where an uninstalled 9.x left them.
void MarkSavedInstallation(const Machine& machine)
{
    PutFile(machine.Wireless(kAllUsers, R"(Settings\version.ini)"), "[version.ini]\r\nTGT_VERSION=9.0.0\r\n");
}

Lines NamesBeside(const std::string& file)
{
    return NamesIn(ParentPath(file));
}

} // namespace

TEST_CASE("each user's store goes up and comes down again" * On("xp64 win7"))
{
    const Machine machine;
    const std::pair<std::string, std::string> users[] = {{"Alice", "Alice"}, {"bob.CORP", "bob"}};
    for (const auto& [folder, userText] : users)
        Write90UserStore(LiveStore(machine, folder), userText, SampleUserStore(folder));
    Write90AdministratorStore(LiveStore(machine, kAllUsers, kItProfileDb90File), SampleAdministratorStore());
    MarkSavedInstallation(machine);

    const RunResult up = machine.Run(kInstall);
    CHECK(up.exitCode == 0);
    CHECK_FALSE_MESSAGE(up.Logged("<FAILED>"), up.log);
    CHECK_FALSE(up.Logged("secret"));
    CHECK(up.Logged("\t1 profile(s) in folder (Alice) is/are converted."));
    CHECK(up.log.ends_with("from 9.0 to 10.0 completed.\r\n\r\n\r\nPROGRAM END: Terminated!\r\n"));
    CHECK(StoreContent::Read(LiveStore(machine, kAllUsers, kItProfileDbFile)) == SampleAdministratorStore());
    CHECK_FALSE(PathExists(machine.Wireless(kAllUsers, kSavedProfilesFolder)));
    for (const auto& [folder, userText] : users)
    {
        StoreContent store = StoreContent::Read(LiveStore(machine, folder)).value();
        CHECK(store == AsMigrated(SampleUserStore(folder)));
        CHECK_FALSE(PathExists(machine.Wireless(folder, kSavedProfilesFolder)));
        // As the later generations keep them.
        for (Profile& record : store.profiles)
            REQUIRE(CSensitiveFieldsEncrypter::EncryptProfile2(&record) == S_OK);
        store.Write(LiveStore(machine, folder));
    }

    // What the library has written is a secure database like any other.
    const std::string secure = LiveStore(machine, kAllUsers, kItProfileDbFile);
    machine.Run("/Keep_As_Save 11.5.1");
    CHECK(standin::VaultFile::Read(secure).value().version == "11.5.1.0");
    machine.Run(kInstall);

    SaveFolders(machine, kProfilesFolder);
    for (int run = 0; run < 2; ++run)
    {
        const RunResult down = machine.Run(kDowngradeTo90);
        CHECK(down.exitCode == RESULT_OK);
        CHECK(down.Logged("already at this version: 9.0.0") == (run == 1));
        const std::string administrator = SavedStore(machine, kAllUsers, kItProfileDb90File);
        CHECK(Read90AdministratorStore(administrator) == SampleAdministratorStore());
        CHECK(NamesBeside(administrator) == Lines{kItProfileDb90File, kVersionFile});
        for (const auto& [folder, userText] : users)
        {
            CHECK(Read90UserStore(SavedStore(machine, folder), userText) == AsDowngraded(SampleUserStore(folder)));
            CHECK(NamesBeside(SavedStore(machine, folder)) == Lines{kProfileDbFile, kVersionFile});
        }
    }
}

TEST_CASE("the machine-wide store goes up and comes down again" * On("xp64 win7"))
{
    const Machine machine;
    machine.SetFeatureBit(18);
    const StoreContent shared = SampleUserStore("everybody");
    const char* userText = kAllUsers;
    bool hasAdministratorStore = true;
    SUBCASE("beside the administrator's")
    {
        Write90AdministratorStore(SavedStore(machine, kAllUsers, kItProfileDb90File), SampleAdministratorStore());
    }
    SUBCASE("beside an administrator's that cannot move")
    {
        PutFile(SavedStore(machine, kAllUsers, kItProfileDb90File), "damaged");
        hasAdministratorStore = false;
    }
    SUBCASE("alone and written without a user text")
    {
        userText = "61EB94DB8373";
        hasAdministratorStore = false;
    }
    // The two copies have the same names, and one profile differs.
    StoreContent changed = shared;
    SetField(changed.profiles.front().Ssid, "elsewhere");
    const std::map<std::string, StoreContent> copies = {{"alice", shared}, {"bob", changed}};
    Write90UserStore(SavedStore(machine, kAllUsers), userText, shared);
    for (const auto& [user, copy] : copies)
        Write90UserStore(SavedStore(machine, user), userText, copy);
    MarkDirectUpgrade(machine);

    machine.Run(kInstall);
    // The second copy found every name taken, one of them by another profile, and is kept.
    const std::string second = PathExists(SavedStore(machine, "bob")) ? "bob" : "alice";
    const StoreContent& moved = copies.at(second == "bob" ? "alice" : "bob");
    CHECK(StoreContent::Read(LiveStore(machine, kAllUsers)) == AsMigrated(moved));
    CHECK(Read90UserStore(SavedStore(machine, kAllUsers), userText) == shared);
    CHECK(Read90UserStore(SavedStore(machine, second), userText) == copies.at(second));

    SaveFolders(machine, kProfilesFolder);
    {
        const Fault fault("fail", 1, "WlanStore.PmGetPacs");
        CHECK(machine.Run(kDowngradeTo90).exitCode == RESULT_FAILED);
        CHECK(Read90UserStore(SavedStore(machine, second), userText) == copies.at(second));
    }
    CHECK(machine.Run(kDowngradeTo90).exitCode == RESULT_OK);
    CHECK(Read90UserStore(SavedStore(machine, kAllUsers), kAllUsers) == AsDowngraded(moved));
    CHECK(Read90UserStore(SavedStore(machine, second), kAllUsers) == AsDowngraded(moved));
    CHECK(Read90UserStore(SavedStore(machine, second, "Profiles.enc.kept"), userText) == copies.at(second));
    CHECK(Read90AdministratorStore(SavedStore(machine, kAllUsers, kItProfileDb90File)).has_value() ==
          hasAdministratorStore);
}

TEST_CASE("a store that cannot move is kept and harms no other")
{
    const Machine machine;
    const auto sample = SampleUserStore;
    for (const char* user : {"damaged", "healthy", "taken", "refused", "unrenamed", "marked"})
        Write90UserStore(SavedStore(machine, user), user, sample(user, 3));

    PutFile(SavedStore(machine, "damaged", "Profiles.enc.bak"), GetFile(SavedStore(machine, "damaged")));
    PutFile(SavedStore(machine, "damaged"), "damaged");
    StoreContent taken;
    taken.profiles = {sample("somebody", 1).profiles[0]};
    taken.preferred = {taken.profiles[0].Name};
    taken.Write(LiveStore(machine, "taken"));
    StoreContent refused = sample("refused", 3);
    refused.trusted = {std::string(100, 'x')};
    Write90UserStore(SavedStore(machine, "refused"), "refused", refused);
    Write90UserStore(LiveStore(machine, "unrenamed"), "unrenamed", sample("unrenamed", 1));
    PutFile(LiveStore(machine, "marked", kVersionFile), "[PROFILE_DB]\r\nTGT_VERSION=9.0.0\r\n");
    StoreContent greedy;
    greedy.preferred.resize(5000, "x");
    Write90UserStore(SavedStore(machine, "greedy"), "greedy", greedy);
    for (const char* otherDatabase : {kItProfileDbFile, "Profiles.enc.kept"})
        PutFile(SavedStore(machine, "healthy", otherDatabase), "never read");
    // These two are what an earlier run has left.
    sample("done", 3).Write(LiveStore(machine, "done"));
    PutFile(SavedStore(machine, "done", "notes.txt"), "");
    SampleAdministratorStore().Write(LiveStore(machine, kAllUsers, kItProfileDbFile));
    MarkDirectUpgrade(machine);

    const RunResult run = machine.Run(kInstall);
    CHECK(StoreContent::Read(LiveStore(machine, "healthy")) == AsMigrated(sample("healthy", 3)));
    CHECK(Read90UserStore(LiveStore(machine, "damaged"), "damaged") == sample("damaged", 3));
    CHECK(Read90UserStore(LiveStore(machine, "refused"), "refused") == refused);
    CHECK(run.Logged("\t<FAILED> Not all profiles of user <refused> were moved"));
    CHECK(Read90UserStore(SavedStore(machine, "taken"), "taken") == sample("taken", 3));
    const StoreContent merged = StoreContent::Read(LiveStore(machine, "taken")).value();
    CHECK(merged.profiles.size() == 3);
    CHECK(merged.preferred == taken.preferred);
    CHECK(NamesBeside(SavedStore(machine, "healthy")) == Lines{kItProfileDbFile, "Profiles.enc.kept"});
    CHECK(run.Logged("\t<FAILED> Not all profiles of user <greedy> were moved"));
    CHECK(Read90UserStore(SavedStore(machine, "unrenamed"), "unrenamed") == sample("unrenamed", 3));
    CHECK(Read90UserStore(LiveStore(machine, "unrenamed"), "unrenamed") == sample("unrenamed", 1));
    CHECK(run.Logged("still holds a 9.0 store; the folders of user <unrenamed> are kept"));
    CHECK(NamesBeside(LiveStore(machine, "marked")) == Lines{kVersionFile});
    CHECK(StoreContent::Read(LiveStore(machine, "done")) == sample("done", 3));
    CHECK(StoreContent::Read(LiveStore(machine, kAllUsers, kItProfileDbFile)) == SampleAdministratorStore());

    // A later run that takes the machine for a saved 9.x again must not "repair" a 10.0 database.
    RemoveTree(machine.Wireless("healthy", kSavedProfilesFolder));
    Write90UserStore(LiveStore(machine, "healthy", "Profiles.enc.bak"), "healthy", sample("long ago", 1));
    MarkSavedInstallation(machine);
    CHECK_FALSE(machine.Run(kInstall).Logged("profiles of user <healthy>"));
    CHECK(StoreContent::Read(LiveStore(machine, "healthy")) == AsMigrated(sample("healthy", 3)));
    CHECK(StoreContent::Read(LiveStore(machine, kAllUsers, kItProfileDbFile)) == SampleAdministratorStore());
}

TEST_CASE("a store that cannot be downgraded keeps its database")
{
    const Machine machine;
    const std::string store = SavedStore(machine, "bob");
    StoreContent content = SampleUserStore("bob");
    Result expected = RESULT_FAILED;
    bool isBeingRead = false;
    SUBCASE("two names that differ only in case")
    {
        SetField(content.profiles[2].Name, "NET 1");
        expected = RESULT_PROFILE_EXISTS;
    }
    SUBCASE("secrets that cannot be deciphered")
    {
        content.profiles[1].ProfileApplyOptions = APPLY_SECRETS_ENCIPHERED;
        content.profiles[1].SecretLengths[0] = 5000;
    }
    SUBCASE("a name that XML cannot hold")
    {
        content.excluded = {"a\x01z"};
    }
    SUBCASE("a file that cannot be replaced")
    {
        isBeingRead = true;
    }
    content.Write(store);
    const UniqueHandle reader = isBeingRead ? OpenForReading(store) : UniqueHandle();

    // The others: lists that the library does not have, a temporary database left by an earlier run, and a profile
    // that 9.0 has no place for.
    StoreContent listless;
    listless.profiles = content.profiles;
    listless.profiles.resize(1);
    listless.Write(SavedStore(machine, "carol"));
    Write90UserStore(SavedStore(machine, "carol", "Usertemp.enc"), "carol", SampleUserStore("stale"));
    StoreContent administrator = SampleAdministratorStore();
    SetField(administrator.profiles.emplace_back().Name, "Unlisted");
    administrator.profiles.back().ProfileType = PROFILE_TYPE_ADMINISTRATOR;
    administrator.Write(SavedStore(machine, kAllUsers, kItProfileDbFile));
    PutFile(SavedStore(machine, kAllUsers, kItProfileDb90File), "never migrated");

    const RunResult run = machine.Run(kDowngradeTo90);
    CHECK(run.exitCode == expected);
    CHECK(run.Logged("\t<FAILED> Failed to downgrade " + store));
    CHECK(StoreContent::Read(store) == content);
    CHECK(ListFolder(ParentPath(store), "*temp*").entries.empty());

    listless.preferred = {listless.profiles[0].Name};
    CHECK(Read90UserStore(SavedStore(machine, "carol"), "carol") == listless);
    CHECK(run.Logged("\t<WARNING> The administrator profile Unlisted "));
    CHECK(GetFile(SavedStore(machine, kAllUsers, "ITProfiles.enc.kept")) == "never migrated");
    CHECK(Read90AdministratorStore(SavedStore(machine, kAllUsers, kItProfileDb90File)) == SampleAdministratorStore());
}

TEST_CASE("a store that a direct upgrade could not move is moved by the next run")
{
    struct Road
    {
        const char* user;
        const char* call;
    };
    for (const Road road : {Road{"bob", "WlanStore.WifiSetProfile"}, Road{kAllUsers, "WlanStore.ImportItProfileDb"}})
    {
        CAPTURE(std::string(road.user));
        const Machine machine;
        Put9xInstallation(machine, {"bob"});
        {
            const Fault fault("fail", 1, road.call);
            CHECK(
                machine.Run(kInstall).Logged(Format("\t<FAILED> Not all profiles of user <%s> were moved", road.user)));
        }
        CHECK(machine.Run(kInstall).exitCode == 0);
        CHECK(StoreContent::Read(LiveStore(machine, "bob")) == AsMigrated(SampleUserStore("bob")));
        CHECK(StoreContent::Read(LiveStore(machine, kAllUsers, kItProfileDbFile)) == SampleAdministratorStore());
        CHECK_FALSE(PathExists(machine.Wireless(road.user, kSavedProfilesFolder)));
    }
}
