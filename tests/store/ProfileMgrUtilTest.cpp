#include "store/ProfileMgrUtil.h"
#include "frame/Libraries.h"
#include "store/UserDataBlob.h"
#include "tests/support/Test.h"

namespace
{

std::string BlobText(uint32_t cipherType, uint32_t dataLength, ByteView data)
{
    USER_DATA_HEADER header = {.DataLength = dataLength, .CipherType = cipherType};
    return BinaryToHexString(BytesOf(header)) + BinaryToHexString(data) + "000000";
}

std::string_view TextAt(ByteView block, size_t offset)
{
    return FieldText(AsText(block.subspan(offset)));
}

} // namespace

TEST_CASE("a user-data blob is decoded only when it is whole")
{
    const ByteView data = AsBytes("sixteen bytes...");
    std::string written;
    REQUIRE(EncryptUserData(data, written) == 0);
    CHECK(written.starts_with("01000000230000001000000004000000"));
    CHECK(written.size() == 2 * (35 + 16));
    std::array<uint8_t, 16> raw;
    EncryptUserDataRaw(data, raw);
    CHECK(written.substr(2 * sizeof(USER_DATA_HEADER), 2 * raw.size()) == BinaryToHexString(raw));
    CHECK(UnwrapIhvSecData("<a>" + WrapIhvSecData(written)) == written);
    CHECK(UnwrapIhvConnData("</IHVConnData><IHVConnData>") == std::nullopt);

    CSSLEncrypter encrypter;
    const auto wideKey = HexToBytes("89EC5851E4D0FFBA24B55814E2B650830000000000000000");
    const std::string aes192 = BlobText(2, 16, encrypter.Encrypt(CipherAlgorithm::Aes192, wideKey, data));
    const struct
    {
        std::string text;
        bool checkDigest;
        Result result;
    } cases[] = {
        {written, true, RESULT_OK},
        {aes192, false, RESULT_OK},
        {BlobText(0, 16, data), false, RESULT_OK},
        {BlobText(0, 16, data), true, RESULT_FAILED},
        {BlobText(0, 18, data), false, RESULT_BUFFER_TOO_SMALL},
        {BlobText(0, 20, data), false, RESULT_FAILED},
        {BlobText(4, 0xFFFFFFFF, data), false, RESULT_FAILED},
        {BlobText(1, 15, data), false, RESULT_FAILED},
        {BlobText(5, 16, data), false, RESULT_FAILED},
        {written + "0", false, RESULT_FAILED},
        {written.substr(0, 62), false, RESULT_FAILED},
        {"", false, RESULT_INVALID_PARAMETER},
    };
    for (const auto& each : cases)
    {
        CAPTURE(each.text);
        std::vector<uint8_t> out(17, '-');
        CHECK(CProfileMgrUtil::MapProfile2SecurityBlob(each.text, each.checkDigest, out) == each.result);
        CHECK(AsText(out) == (each.result == RESULT_OK ? "sixteen bytes...-" : "-----------------"));
    }
}

TEST_CASE("each group of a profile travels through the IHV records")
{
    const struct
    {
        void (*select)(Profile&);
        std::span<char> (*text)(Profile&);
        size_t inBlob;
        size_t inBlock; // 0: not carried
    } groups[] = {
        {[](Profile& r) { r.AuthMode = 6; }, [](Profile& r) { return std::span<char>(r.PskPassphrase); }, 656, 0},
        {[](Profile& r) { r.WepAlgorithm = 5; }, [](Profile& r) { return std::span<char>(r.Wep4); }, 469, 398},
        {[](Profile& r) { r.Dot1xAlgorithm = 4; }, [](Profile& r) { return std::span<char>(r.Dot1xRoamingUsername); },
         356, 288},
        {[](Profile& r) { r.Dot1xAlgorithm = 8; }, [](Profile& r) { return std::span<char>(r.Dot1xRoamingUsername); },
         608, 544},
        {[](Profile& r) { r.Dot1xAlgorithm = 7; }, [](Profile& r) { return std::span<char>(r.Dot1xPacText); }, 584,
         504},
        {[](Profile& r) { r.Dot1xAlgorithm = r.Dot1xPasswordMode = 3; },
         [](Profile& r) { return std::span<char>(r.Dot1xAltText3); }, 1308, 984},
    };
    for (const auto& group : groups)
    {
        CAPTURE(group.inBlob);
        Profile record;
        group.select(record);
        Profile fromBlock = record;
        SetField(group.text(record), "secret");
        SetField(record.Dot1xPassword, "password");

        SECURITY_BLOB blob;
        CProfileMgrUtil::MapProfileToSecurityBlob(record, &blob, false);
        CHECK(TextAt(blob, group.inBlob).size() + TextAt(blob, 152).size() == 0);
        CProfileMgrUtil::MapProfileToSecurityBlob(record, &blob, true);
        CHECK(TextAt(blob, group.inBlob) == "secret");
        Profile fromBlob;
        CProfileMgrUtil::MapSecurityBlob2Profile(blob, fromBlob);
        CHECK(fromBlob == record);

        DOT1X_CREDENTIAL_BLOCK block;
        CProfileMgrUtil::MapProfileToCredentialBlock(record, &block);
        CProfileMgrUtil::MapCredentialBlockToProfile(block, fromBlock);
        CHECK((group.inBlock == 0 || (TextAt(block, group.inBlock) == "secret" && fromBlock == record)));
    }
}

TEST_CASE("what a hostile IHV record holds ends inside the profile's fields")
{
    SECURITY_BLOB blob;
    blob.fill('A');
    std::ranges::copy(std::array{DOT1X_PAC, 0U, 0U, 0U}, &blob[88]);
    Profile record;
    record.ProfileApplyOptions = APPLY_MIGRATED_DOT1X;
    CProfileMgrUtil::MapSecurityBlob2Profile(blob, record);
    CHECK(FieldText(record.Name).size() == 63);
    CHECK(FieldText(record.Dot1xPacIid).size() == 128);
    CHECK(record.Dot1xPacAidBinaryLength == 16);
    CHECK(record.Dot1xCACertLength == 60);
    CHECK(record.ProfileApplyOptions == (0x41414141 | APPLY_MIGRATED_DOT1X));

    // These bytes make a CP profile, whose type is not carried.
    CP_PROFILE_RECORD connection;
    connection.fill('A');
    record = {};
    CProfileMgrUtil::MapCpRecordToProfile(connection, record);
    CHECK(record.ProfileType == PROFILE_TYPE_USER);
    CHECK(FieldText(record.Name) == "");
    CHECK(FieldText(record.MandatoryAp).size() == 19);
    CHECK(record.DhcpEnabled == 0x41414141);

    CHECK(GetSystemVolumeSerialText() == "305441741");
}

TEST_CASE("a profile's settings decide which parts its Windows profile needs")
{
    using Util = CProfileMgrUtil;
    const struct
    {
        uint32_t Profile::*field;
        uint32_t value;
        const char* needs; // security blob, MS profile, connection data, the same by the second rule
    } cases[] = {
        {&Profile::OpMode, OP_MODE_INFRASTRUCTURE, "-M--"},
        {&Profile::Dot1xEnabled, 1, "----"},
        {&Profile::AuthMode, AUTH_MODE_WPA2_PSK, "-M--"},
        {&Profile::ProfileType, PROFILE_TYPE_CP, "S-C-"},
        {&Profile::ProfileType, PROFILE_TYPE_PRELOGON, "-MC2"},
        {&Profile::ProfileType, PROFILE_TYPE_POSTLOGON, "-M--"},
        {&Profile::CiscoFeatures, FEATURE_CCKM, "SM--"},
        {&Profile::CiscoFeatures, 0x400, "SMC2"},
        {&Profile::IhvConnValue1, 2, "-MC-"},
    };
    for (const auto& [field, value, needs] : cases)
    {
        Profile record;
        record.*field = value;
        const std::string found = {Util::SecurityBlobRequired(record) ? 'S' : '-',
                                   Util::IsMSProfile(record) ? 'M' : '-', Util::ConnDataRequired(record) ? 'C' : '-',
                                   Util::ConnDataRequired2(record) ? '2' : '-'};
        CHECK(found == needs);
    }
}

TEST_CASE("without the crypto library no user data is made")
{
    // OpenSSL pins itself once it has been used, which on this machine it has not.
    UnloadLibraries(LIBRARY_CRYPTO);
    REQUIRE_FALSE(GetModuleHandleA(kCryptoLibrary));
    std::string hex = "stale";
    CHECK(Failed(EncryptUserData(AsBytes("data"), hex)));
    CHECK(hex == "");
}
