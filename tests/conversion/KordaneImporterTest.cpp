#include "conversion/KordaneImporter.h"

#include "frame/LogFile.h"
#include "tests/support/LegacyFiles.h"

namespace
{

constexpr char kPath[] = R"(C:\Legacy\a.profile)";

Profile Imported(const LegacyProfile& file)
{
    file.Write(kPath);
    Profile record;
    REQUIRE(CKordaneImporter(nullptr).Import(kPath, &record) == RESULT_OK);
    return record;
}

} // namespace

TEST_CASE("a legacy profile is read into a record")
{
    LegacyProfile file("Office");
    SUBCASE("with every key")
    {
        file.Set({{"Description", "d"},       {"Ssid", std::string(40, 's')},
                  {"Stealth", "1"},           {"OpMode", "1"},
                  {"WepAlgorithm", "5"},      {"AuthMode", "3"},
                  {"UserAlgorithm", "1"},     {"DefaultWep", "65538"},
                  {"Dot1xEnabled", "1"},      {"RogueAPEnabled", "1"},
                  {"AllowCCKM", "1"},         {"Dot1xPromptPasswordMode", "4"},
                  {"Dot1xAlgorithm", "5"},    {"Dot1xUsername", "u"},
                  {"Dot1xDomain", "CORP"},    {"Dot1xCredMode", "2"},
                  {"Dot1xTunAlgorithm", "2"}, {"Dot1xRoamingUsername", "r"},
                  {"Dot1xServerName", "n"},   {"Dot1xIntermCert", "1"},
                  {"PskUserAlgorithm", "7"},  {"TxRate", "54"},
                  {"StaticIp", "10.0.0.2"},   {"MarkedAsCommon", "1"},
                  {"MarkedAsPersistent", "1"}});
        file.Bind("Wep2", "6162").Bind("Dot1xPassword", "7077C1").Bind("Psk", "70736B");

        Profile expected;
        const std::pair<std::span<char>, const char*> texts[] = {{expected.Name, "Office"},
                                                                 {expected.Description, "d"},
                                                                 {expected.Password, kLegacyPassword},
                                                                 {expected.Ssid, "ssssssssssssssssssssssssssssssss"},
                                                                 {expected.Wep2, "6162"},
                                                                 {expected.WepPassphrase2, "ab"},
                                                                 {expected.Dot1xUsername, "u"},
                                                                 {expected.Domain, "CORP"},
                                                                 {expected.Dot1xRoamingUsername, "r"},
                                                                 {expected.Dot1xServerName, "n"},
                                                                 {expected.Dot1xPassword, "pw\xC1"},
                                                                 {expected.PskPassphrase, "psk"},
                                                                 {expected.StaticIp, "10.0.0.2"}};
        for (const auto& [field, text] : texts)
            SetField(field, text);
        expected.Stealth = expected.UserAlgorithm = expected.Dot1xEnabled = 1;
        expected.Dot1xIntermCertAllowed = expected.PskUserAlgorithm = 1;
        expected.OpMode = expected.Dot1xCredMode = expected.Dot1xTunAlgorithm = expected.DefaultWep = 2;
        expected.RateCtrlEnabled = expected.DhcpEnabled = expected.AutoDnsEnabled = 0;
        expected.WepAlgorithm = 6;
        expected.AuthMode = 4;
        expected.CiscoFeatures = 0x84;
        expected.Dot1xAlgorithm = 5;
        expected.TxRate = 54;
        expected.ProfileType = 0x12;
        CHECK(Imported(file) == expected);

        CHECK(FieldText(Imported(file.Set({{"Domain", "0.0.0.0"}})).Domain) == "");
    }
    SUBCASE("with the longest scrambled 802.1X password")
    {
        // The stored password's 38 digits and 107 bytes of its own: 126 bytes, which scramble to 510 characters.
        file.Set({{"Dot1xAlgorithm", "2"}}).Bind("Dot1xPassword", std::string(214, '6'));
        REQUIRE(file.keys["Dot1xPassword"].size() == 510);
        CHECK(FieldText(Imported(file).Dot1xPassword) == std::string(99, 'f'));
    }
    SUBCASE("with every byte of a certificate hash")
    {
        const std::string hash = "AB00" + std::string(34, '1') + "00";
        for (const auto& [text, length] : {std::pair{hash, 20U},
                                           {hash + "000000", 20U},
                                           {hash + "002200", 22U},
                                           {hash + std::string(40, '2'), 29U},
                                           {"", 0U}})
        {
            const Profile record = Imported(file.Set({{"Dot1xAlgorithm", "3"}, {"Dot1xCACert", text}}));
            CHECK(record.Dot1xCACertLength == length);
            CHECK(record.Dot1xCACert[18] == (text.empty() ? 0 : 0x11));
        }
    }
}

TEST_CASE("a legacy profile with a foreign or damaged secret is refused")
{
    const Machine machine;
    const std::string foreign = LegacyProfile("Offica").keys["Wep1"];
    const struct
    {
        std::map<std::string, std::string> keys;
        Result result;
        const char* lastLine;
    } cases[] = {
        {{{"Name", std::string(300, 'n')}}, RESULT_INVALID_PROFILE, "does not match the profile name.\r\n"},
        {{{"Wep3", foreign}}, RESULT_INVALID_PROFILE, "while decrypting WEP key 3.\r\n"},
        {{{"Wep1", "0A"}, {"UserAlgorithm", "1"}}, RESULT_INVALID_PROFILE, "converting WEP key to passphrase .\r\n"},
        {{{"Dot1xAlgorithm", "2"}, {"Dot1xPassword", foreign}}, RESULT_INVALID_PROFILE, "profile:  Office\r\n"},
        {{{"AuthMode", "3"}}, RESULT_INVALID_PROFILE, "profile:  Office\r\n"},
        {{{"Ssid", "NO Kordane/Pelorin Profile"}}, RESULT_FAILED, ""},
    };
    for (const auto& [keys, result, lastLine] : cases)
    {
        LegacyProfile("Office").Set(keys).Write(kPath);
        Profile record;
        {
            CLogFile log;
            CHECK(CKordaneImporter(&log).Import(kPath, &record) == result);
        }
        CHECK_MESSAGE(machine.ReadLog().ends_with(lastLine), machine.ReadLog());
    }

    // Unlike the stores' rules, the legacy ones take an unknown cipher for one with keys.
    for (const uint32_t cipher : {0U, CIPHER_NONE})
    {
        Profile record;
        record.WepAlgorithm = cipher;
        SetField(record.Wep1, "61");
        SetField(record.WepPassphrase1, "a");
        CKordaneImporter::CleanUpProfile(&record);
        CHECK(record.WepAlgorithm == cipher);
        CHECK(std::string(record.Wep1) + record.WepPassphrase1 == (cipher == 0 ? "61a" : ""));
    }
}
