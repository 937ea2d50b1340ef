// What is saved in a database comes back from its file, or the save fails.
#include "frame/HexText.h"
#include "tests/store/StoreFixture.h"

namespace
{

void Fill(std::span<char> field, char distinct)
{
    std::string text(1, distinct);
    while (text.size() < field.size())
        text += "<a>&amp;\"'\xE9\x80 ]]>";
    SetField(field, text);
}

Profile FullProfile()
{
    Profile r;
    char distinct = 'A';
    for (const std::span<char> field : std::initializer_list<std::span<char>>{r.Name,
                                                                              r.Description,
                                                                              r.Password,
                                                                              r.Ssid,
                                                                              r.Wep1,
                                                                              r.Wep2,
                                                                              r.Wep3,
                                                                              r.Wep4,
                                                                              r.Dot1xUsername,
                                                                              r.Dot1xPassword,
                                                                              r.Dot1xPacAid,
                                                                              r.Dot1xPacIid,
                                                                              r.Dot1xServerName,
                                                                              r.Dot1xRoamingUsername,
                                                                              r.Psk,
                                                                              r.MandatoryAp,
                                                                              r.StaticIp,
                                                                              r.SubnetMask,
                                                                              r.GatewayIp,
                                                                              r.PrimaryDns,
                                                                              r.SecondaryDns,
                                                                              r.VpnClient,
                                                                              r.VpnProfile,
                                                                              r.Domain})
        Fill(field, distinct++);
    uint32_t number = 0xFFFFFFFF;
    for (uint32_t* field : {&r.OpMode, &r.WepAlgorithm, &r.AuthMode, &r.CiscoFeatures, &r.UserAlgorithm,
                            &r.Dot1xAlgorithm, &r.Dot1xTunAlgorithm, &r.PskUserAlgorithm, &r.Dot1xCredMode,
                            &r.Dot1xChallengeType, &r.Dot1xPasswordMode, &r.ProfileType})
        *field = number--;
    for (uint32_t* flag : {&r.Importable, &r.Stealth, &r.Dot1xEnabled, &r.Dot1xAutoProv, &r.Dot1xIntermCertAllowed,
                           &r.Dot1xSubDomainAllowed, &r.DhcpEnabled, &r.AutoDnsEnabled, &r.UseVpn})
        *flag = !*flag;
    r.DefaultWep = 0xFFFF;
    std::fill_n(r.Dot1xClientCert, r.Dot1xClientCertLength = 30, 0xC1);
    std::fill_n(r.Dot1xCACert, r.Dot1xCACertLength = 30, 0x0A);
    std::fill_n(r.Dot1xPacAidBinary, r.Dot1xPacAidBinaryLength = 16, 0xF0);
    return r;
}

CPacData FullPac()
{
    CPacData pac;
    pac.CredLifeTime = 0x80000001;
    std::fill_n(pac.PacKey, pac.PacKeyLength = sizeof(pac.PacKey), 0x01);
    std::fill_n(pac.PacOpaque, pac.PacOpaqueLength = sizeof(pac.PacOpaque), 0xFE);
    std::fill_n(pac.Aid, pac.AidLength = sizeof(pac.Aid), 0x0A);
    Fill(pac.AidInfo, 'a');
    Fill(pac.Iid, 'i');
    pac.AidInfoLength = sizeof(pac.AidInfo) - 1;
    pac.IidLength = sizeof(pac.Iid) - 1;
    return pac;
}

} // namespace

TEST_CASE("store: a full record comes back through both managers" * On("xp64 win7"))
{
    const StoreMachine machine;
    CHECK(GetFile(kUserDb).size() == 262);
    CHECK(GetFile(kAdminDb).size() == 199);
    CHECK(BinaryToHexString(AsBytes(GetFile(kUserDb))).starts_with("315AC15EF56CDBA1FDF3121C3F5829E30CAA2EC8FC"));

    const Profile full = FullProfile();
    const CPacData pac = FullPac();
    CPacData readPac;
    CHECK(Save(OpenUserStore(), full) == RESULT_OK);
    CHECK(OpenUserStore()->SavePac(&pac) == RESULT_OK);
    CHECK(Stored(OpenUserStore(), full.Name) == full);
    CHECK(OpenUserStore()->GetFirstPacSkip(&readPac) == RESULT_OK);
    CHECK(readPac == pac);

    CHECK(Save(OpenAdminStore(), full) == RESULT_OK);
    CHECK(Stored(OpenAdminStore(), full.Name) == full);
    CHECK(GetXmlStore(kAdminDb, kAdminStoreText).find("<OpMode>-1</OpMode>") != std::string::npos);

    // Entered keys travel as hex, and lengths beyond their fields are clamped.
    Profile keys = NamedProfile("Keys");
    keys.UserAlgorithm = keys.PskUserAlgorithm = KEY_FORM_PASSPHRASE;
    SetField(keys.WepPassphrase2, "abcde");
    SetField(keys.PskPassphrase, "secret");
    keys.Dot1xCACertLength = keys.Dot1xPacAidBinaryLength = 0xFFFFFFFF;
    CHECK(OpenUserStore()->SaveProfile("Keys", &keys) == RESULT_OK);
    CHECK(FieldText(keys.Wep2) == "6162636465");
    CHECK(FieldText(keys.Psk) == "736563726574");
    keys.Dot1xCACertLength = 60;
    keys.Dot1xPacAidBinaryLength = 16;
    CHECK(Stored(OpenUserStore(), "Keys") == keys);

    // So are those of a PAC.
    CPacData oversized = pac;
    oversized.PacKeyLength = oversized.PacOpaqueLength = oversized.AidLength = 0xFFFFFFFF;
    oversized.IidLength = oversized.AidInfoLength = 0xFFFFFFFF;
    CHECK(OpenUserStore()->SavePac(&oversized) == RESULT_OK);
    const auto reader = OpenUserStore();
    CHECK(reader->GetFirstPacSkip(&readPac) == RESULT_OK);
    CHECK(readPac == pac);
    CHECK(reader->SkipNextPac(&readPac) == RESULT_END_OF_LIST);
}

TEST_CASE("store: an awkward text reads back or its change fails" * On("xp64 win7 win7-ja"))
{
    const StoreMachine machine;
    const bool doubleByte = GetACP() == 932;
    const auto check = [](const char* text, bool storable) {
        CAPTURE(BinaryToHexString(AsBytes(text)));
        REQUIRE(CProfileXml::CreateInitialDb(kUserDb, "Alice"));
        const std::string empty = GetFile(kUserDb);
        const Result expected = storable ? RESULT_OK : RESULT_FAILED;
        Profile saved = NamedProfile("Home");
        SetField(saved.Dot1xPassword, text);
        const auto writer = OpenUserStore();
        CHECK(Save(writer, saved) == expected);
        CHECK(writer->AddExcludedNetwork(text) == expected);
        CHECK(writer->SetLastProfile(text, 1) == expected);
        if (!storable)
        {
            CHECK(GetFile(kUserDb) == empty);
            return;
        }

        const auto reader = OpenUserStore();
        char last[64];
        uint32_t value = 0;
        CHECK(Stored(reader, "Home") == saved);
        CHECK(reader->IsNetworkExcluded(text) == RESULT_NETWORK_EXCLUDED);
        CHECK(reader->GetLastProfile(last, sizeof(last), &value) == RESULT_OK);
        CHECK(FieldText(last) == text);
    };
    for (const char* text : {"", " ", " \t\n ", " a ", "a  b", "& ", " <", "a\rb", "a\r\nb", "a\nb", "]]>"})
        check(text, true);
    check("a\x01", false);
    check("a\x83", !doubleByte);
    if (doubleByte)
        check("\x83|", true); // the second byte is the separator's character
}

TEST_CASE("store: a database of the 9.0 product opens")
{
    const StoreMachine machine;
    const std::string document =
        "<?xml version=\"1.0\"?>\r\n<ProfileDatabase><Preferences><LastProfile>Work|||3</LastProfile>"
        "<PreferredProfiles><Profile>Work</Profile><Profile>Gone</Profile><Profile/><Profile>home</Profile>"
        "</PreferredProfiles><ExcludeList><SSID>beta</SSID><SSID/><SSID>Alpha</SSID><SSID>alpha</SSID></ExcludeList>"
        "</Preferences><Profiles>"
        "<Profile><Ssid>first</Ssid><Name>Home</Name><Ssid>second</Ssid><DefaultWep>65538</DefaultWep>"
        "<ProfileApplyOptions>2</ProfileApplyOptions><Dot1xClientCertLength>-1</Dot1xClientCertLength>"
        "<Dot1xClientCert>" +
        std::string(62, 'F') +
        "</Dot1xClientCert></Profile>"
        "<Profile><Name>Work</Name><Wep1>4142</Wep1></Profile><Profile><Name>|||Imported</Name></Profile>"
        "<Profile><Name>WORK</Name></Profile></Profiles>"
        "<PACSection><PacData><Other>1</Other><Aid>ABC</Aid><PacKey>" +
        std::string(72, 'F') + "</PacKey></PacData></PACSection></ProfileDatabase>";
    PutXmlStore(machine.Wireless("Alice", R"(WLANProfiles.sav\Profiles.enc)"), "Alice", document);

    Tracer tracer;
    CProfileMgrPrivate store(&tracer, "Alice", nullptr);
    REQUIRE(store.InitializeWithoutRecovery() == RESULT_OK);
    CHECK(NamesIn(machine.Wireless("Alice", "")) == Lines{"WLANProfiles.sav"});
    CHECK(tracer.Take() ==
          Lines{"80043A9F|An error occurred while converting hex string to binary blob.",
                "80043A9D|Unable to get this XML node  SSID",
                "80043A9D|Unable to get this XML node  //ProfileDatabase/Preferences/TrustedServerList",
                "80043AA4|An unexpected exception occured. It has this error code  2037"});

    using Manager = CProfileMgrPrivate;
    CHECK(ProfileNames(store) == Lines{"Home", "Work", "|||Imported", "WORK"});
    CHECK(store.GetProfileCount() == 3);
    CHECK(Walked(store, &Manager::GetFirstPreferredProfile, &Manager::GetNextPreferredProfile) ==
          Lines{"Work", "Home"});
    CHECK(Walked(store, &Manager::GetFirstExcludedNetwork, &Manager::GetNextExcludedNetwork) ==
          Lines{"alpha", "Alpha", "beta"});
    CHECK(store.GetTrustedServerCount() == 0);
    CHECK(store.AddTrustedServer("nowhere to put it") == RESULT_FAILED);
    CHECK(store.ClearTrustedServers() == RESULT_FAILED);

    Profile home = NamedProfile("Home");
    SetField(home.Ssid, "second");
    home.DefaultWep = home.ProfileApplyOptions = 2;
    home.Dot1xClientCertLength = 60;
    CHECK(Stored(&store, "HOME") == home);
    CHECK(FieldText(Stored(&store, "WORK").Name) == "WORK");

    Profile last;
    CHECK(store.GetLastProfileRecord(&last) == RESULT_OK);
    CHECK(FieldText(last.WepPassphrase1) == "AB");

    CPacData expected;
    CPacData pac;
    expected.Aid[0] = 0xAB;
    expected.Aid[1] = 0x0C;
    expected.AidLength = 2;
    CHECK(store.GetFirstPacSkip(&pac) == RESULT_OK);
    CHECK(pac == expected);
    CHECK(store.SkipNextPac(&pac) == RESULT_END_OF_LIST);

    // With one store for the machine, and no user, the folder and the pass phrase are the machine's.
    machine.SetFeatureBit(18);
    PutXmlStore(machine.Wireless(kAllUsers, R"(WLANProfiles.sav\Profiles.enc)"), "61EB94DB8373", document);
    CProfileMgrPrivate shared(nullptr, nullptr, nullptr);
    CHECK(shared.Initialize() == RESULT_OK);
    CHECK(shared.GetProfileCount() == 3);
    CHECK((GetFileAttributesA(machine.Wireless(kAllUsers, "WLANProfiles").c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0);
}
