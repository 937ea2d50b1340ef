#include "frame/FixedValues.h"
#include "frame/Libraries.h"
#include "frame/StorageFolders.h"
#include "platform/Library.h"
#include "security/CapiEncrypter.h"
#include "security/ProfileDbUtil.h"
#include "security/SslEncrypter.h"
#include "tests/support/Machine.h"

using enum CipherAlgorithm;

namespace
{

std::string Hex(ByteView bytes)
{
    return BinaryToHexString(bytes);
}

} // namespace

TEST_CASE("the CryptoAPI encrypter starts its stream anew at every call")
{
    CCapiEncrypter encrypter("secret");
    const std::string stream = encrypter.EncryptToNewBuffer(std::string(2500, '\0'));
    CHECK(Hex(AsBytes(stream.substr(0, 16))) == "7A3510E27DB5C4BB5AF0DF496DD50220");
    CHECK(stream.substr(1000, 16) != stream.substr(0, 16));
    for (const size_t length : {1000, 0, 2000, 1})
        CHECK(encrypter.DecryptToNewBuffer(stream.substr(0, length)) == std::string(length, '\0'));

    PutFile(R"(C:\plain)", std::string(2500, '\0'));
    encrypter.EncryptFile(R"(C:\plain)", R"(C:\hidden)");
    CHECK(GetFile(R"(C:\hidden)") == stream);
    CHECK_THROWS_AS(encrypter.DecryptFile(R"(C:\missing)", R"(C:\plain)"), CapiFailure<1005>);
    CHECK_THROWS_AS(encrypter.EncryptFile(R"(C:\missing)", R"(C:\hidden)"), CapiFailure<1010>);
    CHECK_THROWS_AS(encrypter.DecryptFile(R"(C:\hidden)", R"(C:\missing\plain)"), CapiFailure<1010>);
    CHECK(encrypter.DecryptFileToNewBuffer(R"(C:\hidden)") == GetFile(R"(C:\plain)"));
}

TEST_CASE("the OpenSSL encrypter gives the published answers")
{
    // NIST SP 800-38A and RFC 6229.
    constexpr char kIv[] = "000102030405060708090A0B0C0D0E0F";
    constexpr char kBlock[] = "6BC1BEE22E409F96E93D7E117393172A";
    constexpr char kZeros[] = "00000000000000000000000000000000";
    const struct
    {
        CipherAlgorithm algorithm;
        const char *key, *plain, *hidden;
    } cases[] = {
        {Aes128, "2B7E151628AED2A6ABF7158809CF4F3C", kBlock, "7649ABAC8119B246CEE98E9B12E9197D"},
        {Aes192, "8E73B0F7DA0E6452C810F32B809079E562F8EAD2522C6B7B", kBlock, "4F021DB243BC633D7178183A9FA071E8"},
        {Rc4Key40, "0102030405060708090A0B0C0D0E0F10", kZeros, "B2396305F03DC027CCC3524A0A1118A8"},
        {Rc4Key128, "0102030405060708090A0B0C0D0E0F10", kZeros, "9AC7CC9A609D1EF7B2932899CDE41B97"},
    };
    CSSLEncrypter encrypter;
    for (const auto& [algorithm, key, plain, hidden] : cases)
    {
        std::vector<uint8_t> iv = HexToBytes(kIv);
        const ByteView result = encrypter.Encrypt(algorithm, HexToBytes(key), HexToBytes(plain), iv);
        CHECK(Hex(result) == hidden);
        iv = HexToBytes(kIv);
        CHECK(Hex(encrypter.Decrypt(algorithm, HexToBytes(key), result, iv)) == plain);
    }
    const auto padded = CSSLEncrypter::EvpEncrypt(HexToBytes(cases[0].key), HexToBytes(kBlock), HexToBytes(kIv));
    CHECK(Hex(padded.value()).starts_with(cases[0].hidden));
    CHECK(Hex(CSSLEncrypter::EvpDecrypt(HexToBytes(cases[0].key), *padded, HexToBytes(kIv)).value()) == kBlock);

    // FIPS 180, RFC 2202 and RFC 4231.
    ShortDigest digest;
    CHECK(Hex(CSSLEncrypter::ShortDigestOf(AsBytes("abc")).value()) == "A9993E364706816ABA3E25717850C26C");
    const std::vector<uint8_t> macKey(20, 0x0B);
    CHECK(CSSLEncrypter::ComputeHMAC(DigestAlgorithm::Standard, macKey, AsBytes("Hi There"), digest) == 16);
    CHECK(Hex(digest) == "B617318655057264E28BC0B6FB378C8E");
    CSSLEncrypter::ComputeHMAC(DigestAlgorithm::Wide, macKey, AsBytes("Hi There"), digest);
    CHECK(Hex(digest) == "B0344C61D8DB38535CA8AFCEAF0BF12B");
}

TEST_CASE("the OpenSSL encrypter pads and frames and refuses")
{
    CSSLEncrypter encrypter;
    const ByteView key = AsBytes("sixteen byte key");
    const ByteView data = AsBytes("twenty bytes of data");
    const std::string padded = Hex(data) + std::string(24, '0');

    CHECK(Hex(encrypter.Decrypt(Aes128, key, encrypter.Encrypt(Aes128, key, data))) == padded);
    CHECK(encrypter.Decrypt(Aes128, key, data).empty());
    CHECK(encrypter.Encrypt(Aes192, key, data).empty());
    CHECK(encrypter.Encrypt(CipherAlgorithm{5}, key, data).empty());
    CHECK(Hex(encrypter.DecryptDataHex(encrypter.EncryptDataHex("password", data).value())) == padded);

    encrypter.SetUseIV(true);
    ShortDigest digest;
    const ByteView framed = encrypter.EncryptWithPasswordOrMachineKey(data, &digest, true, false, "Password");
    const auto open = [&](const char* password) {
        return Hex(encrypter.DecryptWithPasswordOrMachineKey(framed, digest, data.size(), false, false, password));
    };
    CHECK(framed.size() == 48);
    CHECK(open("PASSWORD") == padded);
    CHECK(open("another") == "");

    const ByteView bound = encrypter.EncryptWithPasswordOrMachineKey(data, &digest, true, true, nullptr);
    CHECK(Hex(encrypter.DecryptWithPasswordOrMachineKey(bound, digest, data.size(), false, true, nullptr)) == padded);

    const std::string file = R"(C:\Enciphered.bin)";
    CHECK(encrypter.EncryptToFile(file, Aes128, key, data));
    CHECK(Hex(encrypter.Decrypt(Aes128, key, AsBytes(GetFile(file)))) == padded);
    CHECK(encrypter.DecryptFromFile(file, Aes128, key).empty());
}

TEST_CASE("a database key comes from the identity and only a SID is a cached one")
{
    const Machine machine;
    const std::string source = CProfileDbUtil::XorMergeTexts("S-1-5-21-0-0-0-1000", "alice");
    CHECK(CProfileDbUtil::DigestKeyText(source) == "5AC9B25CBAED0A0FB170C0361689B9EA");
    CHECK(CProfileDbUtil::XorMergeTexts("a", "abc") == std::string("\0b\2", 3));
    CHECK(CProfileDbUtil::GetUserDbKey(nullptr, false, false) == "1396529ACCF750DB56508425CD57E6D0");
    std::string cached;
    CHECK(CStorageFolders().GetMachineInfo(cached));
    CHECK(CProfileDbUtil::DecipherCachedText(cached) == "S-1-5-21-0-0-0");

    // A lookup is cached in the account's record.
    const std::string system = R"(NT AUTHORITY\SYSTEM)";
    PutRegistry(kFoldersKey + system, kFolderPathValue, "");
    CHECK(CProfileDbUtil::LookupUserSid(system.c_str()) == "S-1-5-18");
    CHECK(GetRegistryText(kFoldersKey + system, "Info") == "963F2E8572288F46");

    // The cache does not answer for an account that is known not to exist.
    const std::string gone = R"(CORP\gone)";
    PutRegistry(kFoldersKey + gone, "Info", "963F2E8572288F46");
    CHECK(CProfileDbUtil::ReadCachedSid(gone) == "S-1-5-18");
    CHECK(CProfileDbUtil::GetUserDbKey(gone.c_str(), false, false) == std::nullopt);
    CHECK(CProfileDbUtil::GetUserDbKey(gone.c_str(), true, false).has_value());

    for (const char* text : {"BA", "S-1-5-18x", BuiltInGuidText})
    {
        REQUIRE(CProfileDbUtil::StoreCachedSid(gone, text));
        CHECK(CProfileDbUtil::ReadCachedSid(gone) == std::nullopt);
    }
    PutRegistry(kSettingsKey, "SidCacheKey", std::string(32, '1'));
    CHECK(CProfileDbUtil::ReadCachedSid(system) == std::nullopt);

    CHECK(CProfileDbUtil::GetBareUserName(gone) == "gone");
    CHECK(CProfileDbUtil::GetBareUserName("bob@corp") == "bob");
    CHECK(CProfileDbUtil::GetBareUserName("@corp") == "@corp");
}

TEST_CASE("no database key stands in for a digest that fails")
{
    // OpenSSL pins itself once it has been used, which on this machine it has not.
    UnloadLibraries(LIBRARY_CRYPTO);
    REQUIRE_FALSE(GetModuleHandleA(kCryptoLibrary));
    CHECK_THROWS_AS(CryptoLibraryWorks(), MissingLibraryError);
    CHECK(CProfileDbUtil::DigestKeyText("S-1-5-18") == std::nullopt);
    CHECK(CProfileDbUtil::GetUserDbKey(nullptr, true, false) == std::nullopt);
    CHECK(CProfileDbUtil::GetUserDbKey(R"(CORP\gone)", true, false) == std::nullopt);
    // The empty text is never digested, and keeps its fixed key.
    CHECK(CProfileDbUtil::DigestKeyText("") == std::string(32, '0'));
}
