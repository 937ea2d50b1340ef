// How the managers keep profiles, lists and PACs in step.
#include "store/ProfileFields.h"
#include "tests/store/StoreFixture.h"

namespace
{

using User = CProfileMgrPrivate;
using Admin = CITProfileMgr;

Lines Preferred(User& store)
{
    return Walked(store, &User::GetFirstPreferredProfile, &User::GetNextPreferredProfile);
}

std::string LastName(const User& store)
{
    Profile record;
    return store.GetLastProfileRecord(&record) == RESULT_OK ? record.Name : "(none)";
}

// The persistent, pre-logon and post-logon list.
std::vector<Lines> Lists(Admin& store)
{
    return {Walked(store, &Admin::GetFirstPersistentProfile, &Admin::GetNextPersistentProfile),
            Walked(store, &Admin::GetFirstPreLogonProfile, &Admin::GetNextPreLogonProfile),
            Walked(store, &Admin::GetFirstPostLogonProfile, &Admin::GetNextPostLogonProfile)};
}

CPacData Pac(uint8_t lastAidByte, std::string_view iid, uint32_t lifeTime)
{
    CPacData pac;
    pac.AidLength = sizeof(pac.Aid);
    pac.Aid[pac.AidLength - 1] = lastAidByte;
    SetField(pac.Iid, iid);
    pac.IidLength = static_cast<uint32_t>(iid.size());
    pac.CredLifeTime = lifeTime;
    return pac;
}

void CheckNamesAreKeptApart(const auto& store)
{
    Profile changed = NamedProfile("Home");
    changed.Stealth = 1;
    REQUIRE(Save(store, NamedProfile("Home")) == RESULT_OK);
    REQUIRE(Save(store, NamedProfile("Work")) == RESULT_OK);

    CHECK(store->SaveProfile("HOME", &changed) == RESULT_OK);
    CHECK(Stored(store, "Home") == changed);
    CHECK(store->SaveProfile("Work", &changed) == RESULT_FAILED);
    CHECK(store->UpdateProfile("Work", &changed) == RESULT_FAILED);
    CHECK(store->SaveProfile("Unknown", &changed) == RESULT_FAILED);
    CHECK(store->RenameProfile("Work", "Home") == RESULT_FAILED);
    CHECK(store->RenameProfile("Unknown", "Other") == RESULT_NOT_FOUND);
    CHECK(ProfileNames(*store) == Lines{"Work", "Home"});

    CHECK(store->RenameProfile("WORK", "Office") == RESULT_OK);
    CHECK(store->DeleteProfile("HOME") == RESULT_OK);
    CHECK(store->DeleteProfile("Home") == RESULT_NOT_FOUND);
}

} // namespace

TEST_CASE("store: no change makes another profile disappear")
{
    const StoreMachine machine;
    CheckNamesAreKeptApart(OpenUserStore());
    CheckNamesAreKeptApart(OpenAdminStore());
    CHECK(ProfileNames(*OpenUserStore()) == Lines{"Office"});
    CHECK(ProfileNames(*OpenAdminStore()) == Lines{"Office"});
}

TEST_CASE("store: a user's preferences follow the profiles")
{
    const StoreMachine machine;
    const auto store = OpenUserStore();
    for (const char* name : {"A", "B", "C", "A"})
        REQUIRE(Save(store, NamedProfile(name)) == RESULT_OK);
    CHECK(Preferred(*store) == Lines{"A", "B", "C"});
    CHECK(store->SetPreferredProfiles(ProfileNameList({"C", "A"}).Get()) == RESULT_OK);
    CHECK(Preferred(*store) == Lines{"C", "A"});

    CHECK(store->SetLastProfile("B", 1) == RESULT_OK);
    CHECK(store->SetLastProfile("~B", 1) == RESULT_FAILED);
    CHECK(store->RenameProfile("B", "D") == RESULT_OK);
    CHECK(LastName(*store) == "D");
    CHECK(store->SetLastProfile("C", 2) == RESULT_OK);
    CHECK(store->DeleteProfile("C") == RESULT_OK);
    CHECK(Save(store, NamedProfile("C")) == RESULT_OK);
    CHECK(LastName(*store) == "(none)");
    CHECK(Preferred(*store) == Lines{"A", "C"});

    for (const char* name : {"radius", "Backup", "radius"})
        CHECK(store->AddTrustedServer(name) == RESULT_OK);
    CHECK(store->RemoveTrustedServer("RADIUS") == RESULT_SERVER_NOT_TRUSTED);
    CHECK(store->RemoveTrustedServer("radius") == RESULT_OK);
    CHECK(UserManager()->AddTrustedServer("new") == RESULT_OK); // by a manager that never loaded the list
    CHECK(Walked(*OpenUserStore(), &User::GetFirstTrustedServer, &User::GetNextTrustedServer) ==
          Lines{"Backup", "new", "radius"});

    char name[4];
    CHECK(store->AddExcludedNetwork("Guest") == RESULT_OK);
    CHECK(store->AddExcludedNetwork("Cafe") == RESULT_OK);
    CHECK(store->RemoveExcludedNetwork("Cafe") == RESULT_OK);
    CHECK(store->GetFirstExcludedNetwork(name, sizeof(name)) == RESULT_OK);
    CHECK(FieldText(name) == "Gue");
    CHECK(store->GetNextExcludedNetwork(name, sizeof(name)) == RESULT_END_OF_LIST);
    CHECK(store->ClearExcludedNetworks() == RESULT_OK);
    CHECK(store->GetNextExcludedNetwork(name, sizeof(name)) == RESULT_FAILED);
}

TEST_CASE("store: a PAC replaces only that of its own authority and user")
{
    const StoreMachine machine;
    const auto store = OpenUserStore();
    for (const CPacData& pac :
         {Pac(1, "bob", 1), Pac(1, "bobby", 2), Pac(2, "bob", 3), Pac(1, "corp\\bob", 4), Pac(1, "corp\\Bob", 5),
          Pac(1, "Corp\\bob", 6), Pac(1, "bob@realm", 7), Pac(1, "bob@REALM", 8), Pac(1, "bobby", 9)})
        REQUIRE(store->SavePac(&pac) == RESULT_OK);

    std::vector<uint32_t> kept;
    CPacData pac;
    for (Result step = store->GetFirstPacSkip(&pac); step == RESULT_OK; step = store->SkipNextPac(&pac))
        kept.push_back(pac.CredLifeTime);
    CHECK(kept == std::vector<uint32_t>{1, 3, 5, 6, 8, 9});

    const CPacData* found = nullptr;
    CHECK(store->DeletePac(pac.Aid, "bob") == RESULT_OK);
    CHECK(store->FindPac(pac.Aid, "bob", &found) == RESULT_PAC_NOT_FOUND);
    REQUIRE(store->FindPac(pac.Aid, "bobby", &found) == RESULT_OK);
    CHECK(found->CredLifeTime == 9);
    CHECK(store->PacExists(std::span(pac.Aid).first(16), "CORP\\bob") == RESULT_PAC_FOUND);

    uint8_t aid[32];
    uint32_t aidLength = sizeof(aid);
    char iid[3];
    CHECK(store->GetFirstPac(aid, &aidLength, {}, iid) == RESULT_OK);
    CHECK((aidLength == 20 && aid[19] == 2 && FieldText(iid) == "bo"));
}

TEST_CASE("store: the administrator's lists follow the profile types")
{
    const StoreMachine machine;
    const auto store = OpenAdminStore();
    const auto expect = [&](const std::vector<Lines>& lists) { CHECK(Lists(*OpenAdminStore()) == lists); };

    CHECK(Save(store, NamedProfile("A", 0x1E)) == RESULT_OK);
    CHECK(Save(store, NamedProfile("B", 0x12)) == RESULT_OK);
    CHECK(Save(store, NamedProfile("Refused", 0x10)) == RESULT_FAILED);
    expect({{"A", "B"}, {"A"}, {"A"}});
    CHECK(Save(store, NamedProfile("B", 0x14)) == RESULT_OK);
    expect({{"A"}, {"A", "B"}, {"A"}});
    CHECK(store->SetPreLogonList(ProfileNameList({"B", "Unknown", "A"}).Get()) == RESULT_OK);
    CHECK(store->SetPostLogonList(nullptr) == RESULT_OK);
    expect({{"A"}, {"B", "A"}, {}});

    CHECK(store->AddProfileToLists("b", PROFILE_TYPE_PRELOGON) == RESULT_PROFILE_EXISTS);
    CHECK(store->AddProfileToLists("b", PROFILE_TYPE_POSTLOGON) == RESULT_OK);
    CHECK(store->RemoveProfileFromLists("b", PROFILE_TYPE_PRELOGON) == RESULT_OK);
    CHECK(Stored(store, "B").ProfileType == 0x18);
    expect({{"A"}, {"A"}, {"B"}});

    CHECK(store->RemoveProfileFromLists("B", PROFILE_TYPE_POSTLOGON) == RESULT_OK);
    CHECK(Save(store, NamedProfile("A", 0)) == RESULT_FAILED);
    CHECK(OpenAdminStore()->GetProfileCount() == 0);
    CHECK(GetXmlStore(kAdminDb, kAdminStoreText).find("<Profile>A<") == std::string::npos);
}

TEST_CASE("store: a document saves itself and a dump holds no secret")
{
    const StoreMachine machine;
    Profile record = NamedProfile("Home");
    SetField(record.Dot1xPassword, "secret");
    {
        CProfileXml xml(nullptr, kUserDb, "Alice");
        CHECK_THROWS_AS(xml.CreateProfile(record), CXmlDomComObjException);
        xml.OpenDatabase();
        CHECK(xml.CreateProfile(record));
        CHECK(xml.CreateProfile(NamedProfile("Work")));
        CHECK(xml.RemovePreferredProfile("Work"));
        CHECK_THROWS_AS(xml.SaveDatabase(R"(C:\Nowhere\User.enc)"), CXmlUpdateProfileDatabaseException);
        xml.SaveDomToFile(kExportFile);
        CHECK(GetFile(kExportFile).find("<Name>Home</Name>") != std::string::npos);
    }
    CHECK(ProfileNames(*OpenUserStore()) == Lines{"Home"});

    DumpProfileRecord(kExportFile, record);
    const std::string dump = GetFile(kExportFile);
    CHECK(dump.starts_with("Name: Home\nDescription: \nImportable: 1\n"));
    CHECK(dump.ends_with("\nDot1xCredMode: 0"));
    CHECK(dump.find("secret") == std::string::npos);
}
