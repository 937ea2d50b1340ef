#include "store/UserDataBlob.h"

#include "frame/EvTraceLogger.h"
#include "frame/FixedValues.h"
#include "store/XmlText.h"

#include <cstring>
#include <system_error>

namespace
{

constexpr CipherAlgorithm kWritingCipher = CipherAlgorithm::Rc4Key128;
constexpr size_t kLongestKey = 24;

constexpr char kConnectionTag[] = "IHVConnData";
constexpr char kSecurityTag[] = "IHVSecData";

SecretBytes ParseSecretHex(std::string_view hex)
{
    std::vector<uint8_t> bytes = HexStringToBinary(hex);
    const ScopeExit wipe([&] { Wipe(bytes); });
    return {bytes.begin(), bytes.end()};
}

// AES-192 takes more than the key's 16 bytes, and gets zeros.
SecretBytes UserDataKey()
{
    SecretBytes key = ParseSecretHex(ReadSetting(Setting::UserDataKey));
    key.resize(kLongestKey);
    return key;
}

void Require(bool condition, int error)
{
    if (!condition)
        throw std::system_error(error, std::system_category());
}

std::string Wrap(std::string_view text, const char* tag)
{
    return Format("<%s>%s</%s>", tag, std::string(text).c_str(), tag);
}

std::optional<std::string> Unwrap(std::string_view text, const char* tag)
{
    return std::optional<std::string>(FindXmlElement(text, tag));
}

} // namespace

USER_DATA_BLOB AllocUserDataBlob(uint32_t length)
{
    return {{.DataLength = length}, SecretBytes(length)};
}

bool ComputeUserDataDigest(USER_DATA_BLOB& blob)
{
    return CSSLEncrypter::ComputeHash(DigestAlgorithm::Standard, blob.Data, blob.Digest) != 0;
}

bool CheckUserDataDigest(const USER_DATA_BLOB& blob)
{
    return CSSLEncrypter::ShortDigestOf(blob.Data) == blob.Digest;
}

std::optional<USER_DATA_BLOB> DecryptUserData(std::string_view hex)
{
    const SecretBytes bytes = ParseSecretHex(hex);
    USER_DATA_HEADER header;
    if (hex.size() % 2 != 0 || bytes.size() < sizeof(header))
        return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (header.DataLength > bytes.size() - sizeof(header))
        return std::nullopt;

    CSSLEncrypter encrypter;
    ByteView data = std::span(bytes).subspan(sizeof(header), header.DataLength);
    if (header.CipherType != USER_DATA_PLAIN)
    {
        data = encrypter.Decrypt(CipherAlgorithm{header.CipherType}, UserDataKey(), data);
        if (data.empty())
            return std::nullopt;
    }
    return {{header, SecretBytes(data.begin(), data.end())}};
}

Result VerifyUserDataDigest(std::string_view hex, bool& match)
{
    if (hex.empty())
        return RESULT_INVALID_PARAMETER;
    const std::optional<USER_DATA_BLOB> blob = DecryptUserData(hex);
    if (!blob)
        return RESULT_FAILED;
    match = CheckUserDataDigest(*blob);
    return RESULT_OK;
}

Result EncryptUserData(ByteView data, std::string& hex)
{
    hex.clear();
    if (!data.data())
        return RESULT_INVALID_PARAMETER;
    USER_DATA_BLOB blob = AllocUserDataBlob(static_cast<uint32_t>(data.size()));
    std::ranges::copy(data, blob.Data.begin());
    if (!ComputeUserDataDigest(blob))
        return RESULT_HASH_FAILED;

    CSSLEncrypter encrypter;
    const ByteView enciphered = encrypter.Encrypt(kWritingCipher, UserDataKey(), data);
    if (enciphered.empty())
        return RESULT_FAILED;
    hex = BinaryToHexString(BytesOf<USER_DATA_HEADER>(blob)) + BinaryToHexString(enciphered);
    hex.resize(2 * (blob.HeaderSize + data.size()), '0');
    return 0;
}

void EncryptUserDataRaw(ByteView data, std::span<uint8_t> out)
{
    Require(data.data() && out.size() >= data.size(), ERROR_INVALID_PARAMETER);
    const bool hasDigest = CSSLEncrypter::ShortDigestOf(data).has_value();
    if (!hasDigest)
        TracePrintf("SecAgent: EncryptUserData - ComputeHash FAILED\n");
    Require(hasDigest, ERROR_CREATE_FAILED);

    // A stream cipher is its own inverse.
    DecryptUserDataRaw(data, out);
}

void DecryptUserDataRaw(ByteView data, std::span<uint8_t> out)
{
    Require(data.data() && out.size() >= data.size(), ERROR_INVALID_PARAMETER);
    CSSLEncrypter encrypter;
    const ByteView result = encrypter.Decrypt(kWritingCipher, UserDataKey(), data);
    Require(!result.empty(), ERROR_CREATE_FAILED);
    std::ranges::copy(result, out.begin());
}

std::string WrapIhvConnData(std::string_view text)
{
    return Wrap(text, kConnectionTag);
}

std::string WrapIhvSecData(std::string_view text)
{
    return Wrap(text, kSecurityTag);
}

std::optional<std::string> UnwrapIhvConnData(std::string_view text)
{
    return Unwrap(text, kConnectionTag);
}

std::optional<std::string> UnwrapIhvSecData(std::string_view text)
{
    return Unwrap(text, kSecurityTag);
}
