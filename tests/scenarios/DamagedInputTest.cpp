// Damaged input: each kind of file, cut short or with bytes changed, from a fixed seed. The answer is a clear failure
// that keeps the file, never a crash or a hang, and nobody else is harmed.
//
// The formats have no check of their own, so a change inside a value can go unnoticed. A store or profile that is
// accepted must at least arrive complete.
#include "frame/ResultCodes.h"
#include "store/ITProfileMgr.h"
#include "store/ProfileMgrUtil.h"
#include "store/UserDataBlob.h"
#include "tests/support/Installation.h"
#include "tests/support/LegacyFiles.h"
#include "tests/support/WindowsWlan.h"

#include <random>

namespace
{

constexpr int kVariants = 40;
const std::string kBystander = "bystander";

class Vandal
{
public:
    std::string Damage(std::string bytes)
    {
        if (Below(3) == 0)
            return bytes.substr(0, Below(bytes.size()));
        for (size_t changes = 1 + Below(4); changes > 0; --changes)
            bytes[Below(bytes.size())] ^= static_cast<char>(1 + Below(255));
        return bytes;
    }

    // Answers the file's new content.
    std::string DamageFile(const std::string& path)
    {
        std::string bytes = Damage(GetFile(path));
        PutFile(path, bytes);
        return bytes;
    }

private:
    size_t Below(size_t limit) { return m_random() % limit; }

    std::mt19937 m_random{20'240'229};
};

// Each variant gets a user of its own, so that one run meets them all.
Lines Victims()
{
    Lines users;
    for (int i = 0; i < kVariants; ++i)
        users.push_back(Format("victim%02d", i));
    return users;
}

} // namespace

TEST_CASE("damaged: 9.0 stores" * On("xp64 win7"))
{
    const Machine machine;
    Put9xInstallation(machine, Victims());
    Put9xInstallation(machine, {kBystander});
    Vandal vandal;
    std::map<std::string, std::string> stores;
    for (const std::string& user : Victims())
        stores[user] = vandal.DamageFile(SavedStore(machine, user));

    const RunResult run = machine.Run(kInstall);
    CHECK(run.exitCode == 0);
    CHECK(StoreContent::Read(LiveStore(machine, kBystander)) == AsMigrated(SampleUserStore(kBystander)));
    for (const std::string& user : Victims())
    {
        CAPTURE(user);
        if (run.Logged("<FAILED> Not all profiles of user <" + user + '>'))
            CHECK(GetFile(LiveStore(machine, user)) == stores[user]);
        else
            CHECK(StoreContent::Read(LiveStore(machine, user)).value().profiles.size() == 3);
    }
}

TEST_CASE("damaged: legacy profiles and lists" * On("xp64"))
{
    const Machine machine;
    WriteLegacyFolder(machine, kBystander, {"Home"});
    Vandal vandal;
    std::map<std::string, std::string> profiles;
    for (const std::string& user : Victims())
    {
        WriteLegacyFolder(machine, user, {"Damaged", "Sound"});
        profiles[user] = vandal.DamageFile(LegacyFile(machine, user, "Damaged.profile"));
        WriteLegacyFolder(machine, user + "list", {"First", "Second"});
        vandal.DamageFile(LegacyFile(machine, user + "list", "PreferredProfile.lst"));
    }

    CHECK(machine.Run(kInstall).exitCode == 0);
    const auto arrived = [&](const std::string& user) { return StoreContent::Read(LiveStore(machine, user)).value(); };
    CHECK(arrived(kBystander).preferred == Lines{"Home"});
    for (const std::string& user : Victims())
    {
        CAPTURE(user);
        const StoreContent store = arrived(user);
        CHECK(store.Find("Sound"));
        const Profile* const record = store.Find("Damaged");
        CHECK((record ? FieldText(record->Wep1) == "0123456789"
                      : GetFile(LegacyFile(machine, user, "Damaged.profile")) == profiles[user]));

        CHECK(arrived(user + "list").profiles.size() == 2);
        CHECK((arrived(user + "list").preferred == Lines{"First", "Second"} ||
               PathExists(LegacyFile(machine, user + "list", "PreferredProfile.lst"))));
    }
}

TEST_CASE("damaged: version files")
{
    const Machine machine;
    // A first run writes the true files, which are then damaged, with the 10.0 database back beside every other one.
    for (const std::string& user : Victims())
        SampleUserStore(user).Write(SavedStore(machine, user));
    REQUIRE(machine.Run(kDowngradeTo90).exitCode == RESULT_OK);
    Vandal vandal;
    for (bool isBack = false; const std::string& user : Victims())
    {
        if ((isBack = !isBack))
            SampleUserStore(user).Write(SavedStore(machine, user));
        vandal.DamageFile(SavedStore(machine, user, kVersionFile));
        vandal.DamageFile(machine.Wireless(user, JoinPath(kSavedSettingsFolder, kVersionFile)));
    }

    const RunResult run = machine.Run(kDowngradeTo90);
    CHECK(run.exitCode == RESULT_FAILED);
    CHECK(run.Logged("\t<FAILED> Failed to downgrade "));
    for (const std::string& user : Victims())
        CHECK_MESSAGE(Read90UserStore(SavedStore(machine, user), user) == AsDowngraded(SampleUserStore(user)), user);
}

TEST_CASE("damaged: IHV blobs")
{
    const Machine machine;
    const WindowsWlan wlan(machine);
    wlan.FillBackups();
    RemoveTree(wlan.cpBackup);
    const std::string adapter = JoinPath(wlan.archive, "{1}");
    PutWlanProfile(adapter, "Pan", ProfileKind::Cp);

    const std::string xml = WlanProfileXml("Damaged", ProfileKind::Station);
    const std::string blob = UnwrapIhvSecData(xml).value();
    SECURITY_BLOB sound = {};
    REQUIRE(CProfileMgrUtil::MapProfile2SecurityBlob(blob, true, sound) == RESULT_OK);

    Vandal vandal;
    for (const std::string& name : Victims())
    {
        // Most of a blob is data, so the header gets damage of its own.
        const size_t part = name.back() % 2 == 0 ? 2 * sizeof(USER_DATA_HEADER) : blob.size();
        const std::string damaged = vandal.Damage(blob.substr(0, part)) + blob.substr(part);
        SECURITY_BLOB read = {};
        CHECK((Failed(CProfileMgrUtil::MapProfile2SecurityBlob(damaged, true, read)) || read == sound));
        PutFile(JoinPath(adapter, name + ".xml"), std::string(xml).replace(xml.find(blob), blob.size(), damaged));
    }

    CHECK(machine.Run("/Fix_Win7_Migration").exitCode == RESULT_OK);
    CHECK(wlan.Lost() == Lines{});
    // The repair does not check the digest, so damage can make a CP profile of one.
    for (const std::string& name : Victims())
        CHECK((PathExists(JoinPath(adapter, name + ".xml")) || PathExists(JoinPath(wlan.cpBackup, name + ".xml"))));
}

TEST_CASE("damaged: export files")
{
    const Machine machine;
    const std::string database = SavedStore(machine, kAllUsers, kItProfileDb90File);
    const std::string file = R"(C:\Exported.bin)";
    Write90AdministratorStore(database, SampleAdministratorStore());
    const std::string before = GetFile(database);
    CITProfileMgr store(nullptr, nullptr);
    REQUIRE(store.ExportDatabase(file.c_str()) == RESULT_OK);
    const std::string sound = GetFile(file);

    Vandal vandal;
    for (int i = 0; i < kVariants; ++i)
    {
        PutFile(database, before);
        PutFile(file, vandal.Damage(sound));
        if (Failed(store.ImportExportedDatabase(file.c_str())))
            CHECK(GetFile(database) == before);
        else
            CHECK(Read90AdministratorStore(database).value().profiles.size() == 3);
    }
}
