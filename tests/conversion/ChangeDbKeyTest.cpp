#include "conversion/ProfileConverter.h"
#include "frame/StorageFolders.h"
#include "platform/Com.h"
#include "security/SensitiveFieldsEncrypter.h"
#include "tests/support/SecureDbs.h"

using enum DbForm;

namespace
{

void Upgrade(CProfileConverter& converter)
{
    converter.ConvertDbEncryptionKey(DB_KEY_KIND::PerUser);
    converter.ConvertProfileDBToOrFrom12(DB_KEY_KIND::PerUser, DbLayout::V120);
}

void Downgrade(CProfileConverter& converter)
{
    converter.ConvertProfileDBToOrFrom12(DB_KEY_KIND::PerUser, DbLayout::V115);
    converter.ConvertDbEncryptionKey(DB_KEY_KIND::Machine);
}

// Answers the log.
RunResult Take(const Machine& machine, void (*road)(CProfileConverter&))
{
    {
        CLogFile log;
        CProfileConverter converter(&log);
        road(converter);
    }
    return {.log = machine.ReadLog()};
}

// Fails each call of the record library in turn, and hands what that run left to check.
template <class Check>
void FailEachCall(DbForm start, void (*road)(CProfileConverter&), Check check)
{
    const Machine machine;
    const SecureDbs dbs(machine, start);
    const ComApartment keepsWmiLoaded;
    for (int call = 1;; ++call)
    {
        dbs.Reset(start);
        std::optional<Fault> fault(std::in_place, "fail", call, "RecVault");
        const RunResult run = Take(machine, road);
        const std::string hit = fault->Hit();
        fault.reset();
        if (hit.empty())
        {
            CHECK(call > 100);
            return;
        }

        INFO(call, ": ", hit, "\n", run.log);
        CHECK(std::ranges::count(dbs.Forms(), Damaged) == 0);
        CHECK(dbs.Leftovers() == Lines{});
        check(machine, dbs, run);
    }
}

} // namespace

TEST_CASE("whichever call fails in an upgrade each secure database is whole")
{
    FailEachCall(V100, Upgrade, [](const Machine& machine, const SecureDbs& dbs, const RunResult& run) {
        // The layout step makes up for the re-keying, so nothing stays under the machine key.
        CHECK(std::ranges::count(dbs.Forms(), V100) == 0);
        if (dbs.Forms() == SecureDbs::All(V120))
            return;
        CHECK((run.Logged("<FAILED> The database") || run.Logged("Unable to retrieve db version")));
        if (dbs.administrator.Form() != V120)
        {
            Take(machine, Upgrade);
            CHECK(dbs.Forms() == SecureDbs::All(V120));
        }
    });
}

TEST_CASE("whichever call fails in a downgrade each secure database is whole")
{
    FailEachCall(V120, Downgrade, [](const Machine& machine, const SecureDbs& dbs, const RunResult& run) {
        const auto isDone = [&] { return std::ranges::count(dbs.Forms(), V100) == 3 && !PathExists(dbs.shared.path); };
        if (isDone())
            return;
        CHECK(run.Logged("<FAILED> The database"));
        Take(machine, Downgrade);
        CHECK(isDone());
    });
}

TEST_CASE("a secure database that cannot be converted is kept and the others go on")
{
    const Machine machine;
    const SecureDbs dbs(machine, V120);
    const std::string folder = ParentPath(dbs.user.path);
    standin::VaultFile file = dbs.user.Read();
    UniqueHandle lock;
    std::string reason;
    // The administrator's database, which goes last, waits for one that a later run may yet convert.
    DbForm administrator = V120;

    SUBCASE("a record under another key")
    {
        file.records.back().key = "another";
        file.Write(dbs.user.path);
        reason = "none of its keys opens it";
    }
    SUBCASE("an unknown version")
    {
        dbs.user.Write(V115);
        file = dbs.user.Read();
        file.version = "10.1.1.0";
        file.Write(dbs.user.path);
        reason = "its version is not known";
    }
    SUBCASE("a reader that keeps the file in place")
    {
        lock = OpenForReading(dbs.user.path);
        reason = "it cannot be replaced";
    }
    SUBCASE("a stale temporary database that cannot be removed")
    {
        PutFile(JoinPath(folder, "ProfileM.enc.bak"), "");
        lock = LockFile(JoinPath(folder, "ProfileM.enc.bak"));
        reason = "it cannot be opened";
    }
    SUBCASE("an account that Windows does not know")
    {
        RemoveRegistryValue(kFoldersKey + RunningAccountName(), kFolderPathValue);
        PutRegistry(kFoldersKey + std::string(R"(CORP\gone)"), kFolderPathValue, ParentPath(folder));
        reason = "Windows cannot identify its account";
        administrator = V100;
    }
    SUBCASE("a link")
    {
        MakeJunction(JoinPath(folder, "ProfileM.enc"), R"(C:\Elsewhere)");
        reason = "there is a link";
        administrator = V100;
    }

    const RunResult run = Take(machine, Downgrade);
    INFO(run.log);
    CHECK(run.Logged(" as it is: " + reason));
    CHECK(dbs.user.Read() == file);
    CHECK(dbs.storedCaseUser.Form() == V100);
    CHECK(dbs.administrator.Form() == administrator);
}

TEST_CASE("stale and missing files do not become secure databases")
{
    const Machine machine;
    const SecureDbs dbs(machine, V120);
    const std::string foreign = GetFile(dbs.administrator.path);
    const std::string folder = ParentPath(dbs.storedCaseUser.path);
    PutFile(JoinPath(folder, "ProfileM.enc"), foreign);
    RemoveTree(dbs.user.path);

    // An old copy that cannot be replaced, which must not be put back after the first key fails.
    PutFile(dbs.storedCaseUser.path + ".tmp", foreign);
    PutFile(dbs.storedCaseUser.path + R"(.tmp.pfm~\in the way)", "");

    CHECK_FALSE(Take(machine, Downgrade).Logged("<FAILED>"));
    CHECK(dbs.storedCaseUser.Form() == V100);
    CHECK(NamesIn(ParentPath(dbs.user.path)) == Lines{});

    // Without the administrator's database nothing is upgraded, and none is made.
    RemoveTree(dbs.administrator.path);
    CHECK(Take(machine, Upgrade).Logged("Unable to retrieve db version. No conversion."));
    CHECK(dbs.storedCaseUser.Form() == V100);
    CHECK_FALSE(PathExists(dbs.administrator.path));
}

TEST_CASE("a profile record changes its layout without losing a secret")
{
    Profile plain;
    SetField(plain.Name, "Home");
    plain.ProfileApplyOptions = APPLY_NO_CERTIFICATES;
    std::ranges::fill(plain.Dot1xCACert, 7);
    FillText(plain.Psk, 'x', sizeof(plain.Psk));

    // A pass phrase whose ciphertext begins with a zero byte.
    Profile enciphered = plain;
    CSensitiveFieldsEncrypter::EncryptProfileWithKey(&enciphered, "key");
    plain.Psk[0] ^= enciphered.Psk[0];
    enciphered.Psk[0] = '\0';

    Profile source = enciphered;
    source.Name[10] = 'x';
    source.Gap2[1] = 1;
    source.IhvConnValue1 = 7;
    Profile115 old;
    CChangeDbKey::DowngradeProfileRecord(&old, &source);
    CHECK(old == static_cast<Profile115>(enciphered));

    Profile upgraded;
    CChangeDbKey::UpgradeProfileRecord(&upgraded, &old);
    Wipe(upgraded.Reserved);
    Wipe(upgraded.SecretLengths);
    CHECK(upgraded == plain);

    // What cannot be deciphered stays marked.
    old.SecretLengths[0] = 101;
    CChangeDbKey::UpgradeProfileRecord(&upgraded, &old);
    CHECK(static_cast<Profile115>(upgraded) == old);

    // Without a key text the fields are plain, whatever the bit says.
    Wipe(old.Reserved);
    CChangeDbKey::UpgradeProfileRecord(&upgraded, &old);
    CHECK(upgraded.ProfileApplyOptions == APPLY_NO_CERTIFICATES);
}

TEST_CASE("secure databases that an upgrade left behind follow after a downgrade to 11.5")
{
    const Machine machine;
    const SecureDbs dbs(machine, V120);
    dbs.user.Write(V100);
    dbs.shared.Write(V115);

    CHECK(Take(machine, Upgrade).Logged("No DB conversion."));
    CHECK(dbs.Forms() == DbForms{V100, V120, V115, V120});

    CProfileConverter(nullptr).ConvertProfileDBToOrFrom12(DB_KEY_KIND::PerUser, DbLayout::V115);
    CHECK_FALSE(Take(machine, Upgrade).Logged("<FAILED>"));
    CHECK(dbs.Forms() == SecureDbs::All(V120));
}
