// The secure databases through the executable.
#include "frame/StorageFolders.h"
#include "tests/support/SecureDbs.h"

using enum DbForm;

namespace
{

// A crypto library that read this would find no digest, and no cipher but the bare ones.
constexpr char kNoDigests[] = "openssl_conf = init\n"
                              "[init]\n"
                              "providers = providers\n"
                              "[providers]\n"
                              "null = null\n"
                              "[null]\n"
                              "activate = 1\n";

// Of a profile record and of an opaque one.
Lines TagsOf(const SecureDb& db)
{
    const standin::VaultFile file = db.Read();
    return {file.records.at(0).tag, file.records.back().tag};
}

} // namespace

TEST_CASE("the secure databases go up to 12.0 and back with every record" * On("xp64 win7"))
{
    const Machine machine;
    const SecureDbs dbs(machine, V100);
    const struct
    {
        const char* option;
        DbForms forms;
        Lines tags;
    } steps[] = {
        {"/Install", SecureDbs::All(V120), {"12.0.0.0", ""}},
        {"/Keep_As_Save 11.5.1", SecureDbs::All(V115), {"11.5.1.0", ""}},
        {"/Install", SecureDbs::All(V120), {"12.0.0.0", ""}},
        {"/Keep_As_Save 10.0.0", {V100, V100, V115, V100}, {"10.1.1.0", "10.1.1.0"}},
    };
    for (const auto& step : steps)
    {
        // The second run changes no record.
        for (int pass = 0; pass < 2; ++pass)
        {
            const RunResult run = machine.Run(step.option);
            INFO(run.log);
            CHECK(run.exitCode == 0);
            CHECK_FALSE(run.Logged("<FAILED> The database"));
            CHECK(dbs.Forms() == step.forms);
            CHECK(TagsOf(dbs.user) == step.tags);
            CHECK(dbs.Leftovers() == Lines{});
        }
    }

    CHECK_FALSE(PathExists(dbs.shared.path));
    CHECK(GetFile(dbs.user.path + kBackupSuffix) == GetFile(dbs.user.path));
    CHECK(GetRegistryText(kSavedFoldersKey + RunningAccountName(), "Info").has_value());
}

TEST_CASE("the secure databases are not touched without the crypto library")
{
    const Machine machine;
    const SecureDbs dbs(machine, V120);
    RemoveTree(machine.commonFolder + "Libeay32.dll");
    const RunResult run = machine.Run("/Keep_As_Save 10.0.0");
    CHECK(run.exitCode == 1);
    CHECK(run.Logged("\t<FAILED> Failed to load the dynamic link library: Libeay32.dll\r\n"));
    CHECK(dbs.Forms() == SecureDbs::All(V120));
}

TEST_CASE("a crypto configuration that a user names re-keys no secure database")
{
    const Machine machine;
    const SecureDbs dbs(machine, V100);
    const char planted[] = R"(C:\Users\Public\crypto.cnf)";
    PutFile(planted, kNoDigests);
    for (const DbForm form : {V100, V115})
    {
        CAPTURE(form);
        dbs.Reset(form);
        // In the environment of whoever starts the installer.
        SetEnvironmentVariableA("OPENSSL_CONF", planted);
        const RunResult run = machine.Run("/Install");
        SetEnvironmentVariableA("OPENSSL_CONF", nullptr);
        INFO(run.log);
        CHECK(dbs.Forms() == SecureDbs::All(V120));
        CHECK(dbs.Leftovers() == Lines{});
    }
}

TEST_CASE("a crypto library that cannot start re-keys no secure database")
{
    const Machine machine;
    const SecureDbs dbs(machine, V100);
    PutFile(machine.commonFolder + "Libeay32.dll", GetFile(BuildPath(R"(tests\StuckCrypto.dll)")));
    const RunResult run = machine.Run("/Install");
    CHECK(run.Logged("no key can be derived for it"));
    CHECK(dbs.Forms() == SecureDbs::All(V100));
    CHECK(dbs.Leftovers() == Lines{});
}

TEST_CASE("an upgrade of the secure databases that is killed is finished by the next run")
{
    const Machine machine;
    const SecureDbs dbs(machine, V100);
    // In the re-keying of a user's database, and in the layout step of each common one.
    for (const int save : {7, 33, 38})
    {
        CAPTURE(save);
        dbs.Reset(V100);
        {
            const Fault fault("exit", save, "RecVault.Save");
            machine.Run("/Install");
            CHECK(fault.Hit() != "");
        }
        CHECK(std::ranges::count(dbs.Forms(), Damaged) == 0);
        machine.Run("/Install");
        CHECK(dbs.Forms() == SecureDbs::All(V120));
        CHECK(dbs.Leftovers() == Lines{});
    }
}

TEST_CASE("a secure database that cannot be converted leaves the administrator's for the next run")
{
    const Machine machine;
    const SecureDbs dbs(machine, V100);
    {
        // A copy cannot be begun where a stale one cannot be cleared.
        const std::string stale = JoinPath(ParentPath(dbs.user.path), "ProfileM.enc");
        PutFile(stale, "");
        const UniqueHandle lock = LockFile(stale);
        const RunResult run = machine.Run("/Install");
        INFO(run.log);
        CHECK(dbs.Forms() == DbForms{V100, V120, V120, V100});
        CHECK(run.Logged("\t<FAILED> The database " + dbs.administrator.path +
                         " is kept as it is: not every other database could be converted"));
    }
    machine.Run("/Install");
    CHECK(dbs.Forms() == SecureDbs::All(V120));
    CHECK(dbs.Leftovers() == Lines{});
}
