// Damaged and unavailable databases, and their backups.
#include "tests/store/StoreFixture.h"

namespace
{

const std::string kUserBackup = std::string(kUserDb) + ".bak";
const std::string kException = "80043AA4|An unexpected exception occured. It has this error code  ";

std::string Replaced(std::string text, std::string_view part, std::string_view with)
{
    return text.replace(text.find(part), part.size(), with);
}

} // namespace

TEST_CASE("store: a damaged database never reaches its backup")
{
    const StoreMachine machine;
    REQUIRE(Save(OpenUserStore(), NamedProfile("Home")) == RESULT_OK);
    REQUIRE(Save(OpenAdminStore(), NamedProfile("Home")) == RESULT_OK);

    const auto forEachDamage = [](const char* path, const std::string& user, auto check) {
        const std::string good = GetFile(path);
        const std::string text = GetXmlStore(path, user);
        const std::pair<std::string, std::string> damages[] = {
            {user, ""},
            {user, text.substr(0, text.size() / 2)},
            {"somebody else", text},
            {user, "<Foreign/>"},
            {user, Replaced(text, "<Stealth>0</Stealth>", "<stealth>0</stealth>")},
        };
        for (const auto& damage : damages)
        {
            CAPTURE(damage.second);
            PutXmlStore(path, damage.first, damage.second);
            check(good, GetFile(path));
            CHECK(GetFile(std::string(path) + ".bak") == good);
        }
    };

    forEachDamage(kUserDb, "Alice", [](const std::string& good, const std::string& damaged) {
        CHECK(UserManager()->InitializeWithoutRecovery() == RESULT_FAILED);
        CHECK(Save(UserManager(), NamedProfile("Work")) == RESULT_FAILED);
        CHECK(GetFile(kUserDb) == damaged);
        CHECK(UserManager()->Initialize() == RESULT_DB_RESTORED);
        CHECK(GetFile(kUserDb) == good);
    });

    const auto admin = OpenAdminStore();
    forEachDamage(kAdminDb, kAdminStoreText, [&](const std::string&, const std::string& damaged) {
        CHECK(CITProfileMgr(nullptr, "Alice").OpenDatabase(kAdminDb) == RESULT_FAILED);
        CHECK(Save(admin, NamedProfile("Work")) == RESULT_FAILED);
        CHECK(GetFile(kAdminDb) == damaged);
    });
    CHECK(admin->ReopenDatabase() == RESULT_DB_RESTORED);
    CHECK(admin->ReopenDatabase() == RESULT_OK);
    CHECK(ProfileNames(*admin) == Lines{"Home"});
}

TEST_CASE("store: recovery takes the backup and then an empty database")
{
    const StoreMachine machine;
    PutFile(kUserDb, "damaged");
    PutFile(kUserBackup, "damaged too");
    Tracer tracer;
    {
        const auto store = UserManager(&tracer);
        CHECK(store->Initialize() == RESULT_DB_RESTORED);
        CHECK(tracer.Take() ==
              Lines{kException + "2006", kException + "2006",
                    "800432A4|The profile database is corrupted. Trying to recover DB from the back-up DB!",
                    "00043A98|Successfully recovered from a corrupted profile database!"});
        // A backup that does not load is no better.
        CHECK(GetFile(kUserDb) == "damaged");
        CHECK(store->Initialize() == RESULT_DB_RESTORED);
        CHECK(GetFile(kUserDb).size() == 262);
        PutFile(kUserDb, "damaged again");
        CHECK(store->Initialize() == RESULT_FAILED);
    }
    CHECK(GetFile(kUserDb) == "damaged again");
    CHECK(GetFile(kUserBackup) == "damaged too");
}

TEST_CASE("store: a database that is out of reach is left alone")
{
    const StoreMachine machine;
    OpenUserStore(); // leaves a backup that is older than the database
    const std::string backup = GetFile(kUserBackup);
    REQUIRE(Save(OpenUserStore(), NamedProfile("Home")) == RESULT_OK);
    PutFile(kUserBackup, backup);
    const std::string database = GetFile(kUserDb);

    const auto checkRefused = [&](auto obstacle) {
        {
            const auto store = UserManager();
            const auto held = obstacle();
            CHECK(store->Initialize() == RESULT_FAILED);
            CHECK(store->Initialize() == RESULT_FAILED);
        }
        CHECK(GetFile(kUserDb) == database);
        CHECK(GetFile(kUserBackup) == backup);
    };
    const auto withoutKey = [](const char* key) {
        return [=] {
            const std::string kept = *GetRegistryText(key, "");
            PutRegistry(key, "", "missing.dll");
            return ScopeExit([=] { PutRegistry(key, "", kept); });
        };
    };
    checkRefused([] { return LockFile(kUserDb); });
    checkRefused(withoutKey(R"(Software\Classes\CLSID\{88d96a05-f192-11d4-a65f-0040963251e5}\InprocServer32)"));
    {
        REQUIRE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        const ScopeExit leave([] { CoUninitialize(); });
        checkRefused([] { return UniqueHandle(); });
    }
    RemoveRegistryValue(R"(Software\Microsoft\Cryptography\Defaults\Provider\)" MS_DEF_PROV_A, "Image Path");
    checkRefused([] { return UniqueHandle(); });
}

TEST_CASE("store: a change that cannot be saved is forgotten")
{
    const StoreMachine machine;
    const auto user = OpenUserStore();
    const auto admin = OpenAdminStore();
    REQUIRE(Save(user, NamedProfile("Home")) == RESULT_OK);
    REQUIRE(Save(admin, NamedProfile("Home")) == RESULT_OK);
    const ProfileNameList names({"Home"});
    const CPacData pac;
    const std::string userDatabase = GetFile(kUserDb);
    const std::string adminDatabase = GetFile(kAdminDb);
    const auto checkForgotten = [&](const UniqueHandle& userObstacle, const UniqueHandle& adminObstacle) {
        REQUIRE((userObstacle && adminObstacle));
        CHECK(Save(user, NamedProfile("Work")) == RESULT_FAILED);
        CHECK(user->RenameProfile("Home", "Work") == RESULT_FAILED);
        CHECK(user->SetPreferredProfiles(names.Get()) == RESULT_FAILED);
        CHECK(user->AddTrustedServer("lost") == RESULT_FAILED);
        CHECK(user->SavePac(&pac) == RESULT_FAILED);
        CHECK(Save(admin, NamedProfile("Work")) == RESULT_FAILED);
        CHECK(admin->SetPreLogonList(names.Get()) == RESULT_FAILED);
        CHECK(GetFile(kUserDb) == userDatabase);
        CHECK(GetFile(kAdminDb) == adminDatabase);
    };
    // Readable, but not replaceable.
    checkForgotten(OpenForReading(kUserDb), OpenForReading(kAdminDb));
    // Free, but the new content cannot be written.
    const std::string userSibling = std::string(kUserDb) + ".pfm~";
    const std::string adminSibling = std::string(kAdminDb) + ".pfm~";
    PutFile(userSibling, "");
    PutFile(adminSibling, "");
    checkForgotten(LockFile(userSibling), LockFile(adminSibling));
    RemoveFile(userSibling);
    RemoveFile(adminSibling);

    CHECK(ProfileNames(*user) == Lines{"Home"});
    CHECK(ProfileNames(*admin) == Lines{"Home"});
    CHECK(user->AddTrustedServer("kept") == RESULT_OK);
    CHECK(user->GetTrustedServerCount() == 1);
    CHECK(NamesIn(ParentPath(kUserDb)) == Lines{"Admin.enc", "User.enc"});
}

TEST_CASE("store: a missing database is created only where one is named")
{
    const StoreMachine machine;
    const std::string folder = ParentPath(kUserDb);
    const ProfileNameList names({"Home"});
    {
        const auto admin = OpenAdminStore();
        RemoveFiles(folder, "*");
        CHECK(admin->SetPreLogonList(names.Get()) == RESULT_FAILED);
        CHECK(admin->SetPreLogonList(names.Get()) == RESULT_OK);
        RemoveFiles(folder, "*");
        CHECK(admin->ExportDatabase(kExportFile) == RESULT_NOT_FOUND);
        RemoveFiles(folder, "*");
    }
    CHECK(NamesIn(folder) == Lines{"Admin.enc"});

    RemoveFiles(folder, "*");
    REQUIRE(SetCurrentDirectoryA(folder.c_str()));
    CHECK(UserManager()->InitializeWithoutRecovery() == RESULT_FILE_MISSING);
    CHECK(CITProfileMgr(nullptr, "Alice").OpenDatabase(kAdminDb) == RESULT_FILE_MISSING);
    CHECK(Save(std::make_unique<CITProfileMgr>(nullptr, "Alice"), NamedProfile("Home")) == RESULT_FAILED);
    CHECK(Save(std::make_unique<CProfileMgrPrivate>(nullptr, "Alice", nullptr), NamedProfile("Home")) == RESULT_FAILED);
    CHECK(NamesIn(folder) == Lines{});

    // The template goes straight into the database, past whatever the temporary folder holds.
    char temporary[MAX_PATH] = {};
    REQUIRE(GetTempPathA(sizeof(temporary), temporary) != 0);
    const std::string planted = JoinPath(temporary, "initial.xml");
    const std::string victim = R"(C:\Victim\file)";
    PutFile(victim, "precious");
    for (const bool isLink : {false, true})
    {
        RemoveFile(planted);
        if (isLink)
            REQUIRE(CreateHardLinkA(planted.c_str(), victim.c_str(), nullptr));
        else
            PutFile(planted, "planted");
        REQUIRE(CProfileXml::CreateInitialDb(kUserDb, "Alice"));
        REQUIRE(CITProfileXml::CreateInitialDatabase(kAdminDb, "Alice"));
        CHECK(OpenUserStore()->GetProfileCount() == 0);
        CHECK(OpenAdminStore()->GetProfileCount() == 0);
        CHECK(GetFile(planted) == (isLink ? "precious" : "planted"));
    }
    CHECK(GetFile(victim) == "precious");
}
