// What is saved in a database comes back from its file, or the save fails.
#include "frame/HexText.h"
#include "store/ITProfileMgr.h"
#include "store/ProfileFields.h"
#include "store/ProfileMgrPrivate.h"
#include "tests/support/XmlStore.h"

namespace
{

constexpr char kPath[] = R"(C:\Store.enc)";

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

Result Open(CProfileMgrPrivate& manager)
{
    manager.SetDbFilePath(kPath);
    return manager.Initialize();
}

} // namespace

TEST_CASE("store: a full record comes back through both managers" * On("xp64 win7"))
{
    const Machine machine;
    Profile saved = FullProfile();
    Profile read;

    CPacData pac;
    pac.CredLifeTime = 0x80000001;
    std::fill_n(pac.PacKey, pac.PacKeyLength = sizeof(pac.PacKey), 0x01);
    std::fill_n(pac.PacOpaque, pac.PacOpaqueLength = sizeof(pac.PacOpaque), 0xFE);
    std::fill_n(pac.Aid, pac.AidLength = sizeof(pac.Aid), 0x0A);
    Fill(pac.AidInfo, 'a');
    Fill(pac.Iid, 'i');
    pac.AidInfoLength = sizeof(pac.AidInfo) - 1;
    pac.IidLength = sizeof(pac.Iid) - 1;
    {
        CProfileMgrPrivate writer(nullptr, "Alice", nullptr);
        REQUIRE(Open(writer) == RESULT_OK);
        CHECK(GetFile(kPath).size() == 262);
        CHECK(BinaryToHexString(AsBytes(GetFile(kPath))).starts_with("315AC15EF56CDBA1FDF3121C3F5829E30CAA2EC8FC"));
        CHECK(writer.SaveProfile(saved.Name, &saved) == RESULT_OK);
        CHECK(writer.SavePac(&pac) == RESULT_OK);

        CProfileMgrPrivate reader(nullptr, "ALICE", nullptr);
        CPacData readPac;
        REQUIRE(Open(reader) == RESULT_OK);
        CHECK(reader.GetProfile(saved.Name, &read) == RESULT_OK);
        CHECK(read == saved);
        CHECK(reader.GetFirstPacSkip(&readPac) == RESULT_OK);
        CHECK(readPac == pac);
        CHECK(reader.SkipNextPac(&readPac) == RESULT_END_OF_LIST);
    }

    REQUIRE(CITProfileXml::CreateInitialDatabase(kPath, "Alice"));
    CHECK(GetFile(kPath).size() == 199);
    CITProfileMgr writer(nullptr, "Alice");
    REQUIRE(writer.OpenDatabase(kPath) == RESULT_OK);
    CHECK(writer.SaveProfile(saved.Name, &saved) == RESULT_OK);
    CHECK(GetXmlStore(kPath, kAdminStoreText).find("<OpMode>-1</OpMode>") != std::string::npos);

    CITProfileMgr reader(nullptr, "Bob");
    read = {};
    REQUIRE(reader.OpenDatabase(kPath) == RESULT_OK);
    CHECK(reader.GetProfileRecord(saved.Name, &read) == RESULT_OK);
    CHECK(read == saved);
}

TEST_CASE("store: an awkward text reads back or its change fails" * On("xp64 win7 win7-ja"))
{
    const Machine machine;
    const bool doubleByte = GetACP() == 932;
    const struct
    {
        const char* text;
        bool storable;
    } cases[] = {
        {" ", true},
        {" \t\n ", true},
        {" a ", true},
        {"& ", true},
        {" <", true},
        {"a\rb", true},
        {"a\r\nb", true},
        {"a\nb", true},
        {"]]>", true},
        {"", true},
        {doubleByte ? "\x83|" : "|a", true},
        {"a\x01", false},
        {"a\x83", !doubleByte},
    };
    for (const auto& [text, storable] : cases)
    {
        CAPTURE(BinaryToHexString(AsBytes(text)));
        REQUIRE(CProfileXml::CreateInitialDb(kPath, "Alice"));
        const std::string empty = GetFile(kPath);
        const Result expected = storable ? RESULT_OK : RESULT_FAILED;
        Profile saved = NamedProfile("Home");
        SetField(saved.Dot1xPassword, text);
        {
            CProfileMgrPrivate writer(nullptr, "Alice", nullptr);
            REQUIRE(Open(writer) == RESULT_OK);
            CHECK(writer.SaveProfile("Home", &saved) == expected);
            CHECK(writer.AddExcludedNetwork(text) == expected);
            CHECK(writer.SetLastProfile(text, 1) == expected);
        }
        if (!storable)
        {
            CHECK(GetFile(kPath) == empty);
            continue;
        }
        CProfileMgrPrivate reader(nullptr, "Alice", nullptr);
        Profile read;
        char last[64];
        uint32_t value = 0;
        REQUIRE(Open(reader) == RESULT_OK);
        CHECK(reader.GetProfile("Home", &read) == RESULT_OK);
        CHECK(read == saved);
        CHECK(reader.IsNetworkExcluded(text) == RESULT_NETWORK_EXCLUDED);
        CHECK(reader.GetLastProfile(last, sizeof(last), &value) == RESULT_OK);
        CHECK(FieldText(last) == text);
    }
}
