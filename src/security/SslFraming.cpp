// CSSLEncrypter: AES-128 with a digest and an IV, under a given or a derived key.
#include "security/SslEncrypter.h"

#include "frame/FixedValues.h"
#include "platform/File.h"
#include "security/ProfileDbUtil.h"
#include "security/SensitiveFieldsEncrypter.h"

namespace
{

using Iv = std::array<uint8_t, 16>;

constexpr size_t kLongestKeySource = MAX_PATH;

std::string LogonName()
{
    return GetUserNameOrDefault(MAX_PATH, "");
}

bool IsInteractiveSessionOf(const SECURITY_LOGON_SESSION_DATA& session, const std::string& user)
{
    const std::wstring_view name(session.UserName.Buffer, session.UserName.Length / sizeof(wchar_t));
    return (session.LogonType == Interactive || session.LogonType == CachedInteractive) && ToAnsi(name) == user;
}

// Empty when the source cannot be read.
std::string KeySourceText(KeySource source)
{
    if (source == KeySource::HardwareProfile)
    {
        HW_PROFILE_INFOA profile = {};
        return std::string(GetCurrentHwProfileA(&profile) ? FieldText(profile.szHwProfileGuid) : "");
    }

    const UniqueLogonSession session = FindInteractiveLogonSession();
    if (session && source == KeySource::LogonSession)
        return Format("%lu%lu", session.Get()->LogonId.LowPart, session.Get()->LogonTime.LowPart);

    const std::optional<std::string> sid = session ? SidText(session.Get()->Sid) : std::nullopt;
    if (sid && source == KeySource::UserAndVolume)
        return LogonName() + std::to_string(static_cast<int32_t>(GetSystemVolumeSerial())) + *sid;
    return {};
}

SecretBytes KeyFrom(ByteView material, size_t length = sizeof(ShortDigest))
{
    SecretBytes key(length);
    key.resize(CSSLEncrypter::ComputeHash(DigestAlgorithm::Standard, material, key));
    return key;
}

} // namespace

SecretBytes CSSLEncrypter::DeriveKey(KeySource source, size_t keyLength)
{
    return NeverThrowing(
        [&] { return KeyFrom(AsBytes(KeySourceText(source).substr(0, kLongestKeySource)), keyLength); });
}

ByteView CSSLEncrypter::EncryptData(ByteView key, ByteView data, ShortDigest* digest, bool alternate)
{
    Iv iv;
    iv.fill(kDefaultIvByte);
    if ((digest && ComputeHash(DigestAlgorithm::Standard, data, *digest) == 0) || (m_useIv && !GenerateRandom(iv)))
        return {};

    Iv runningIv = iv;
    if (Encrypt(CipherAlgorithm::Aes128, key, data, runningIv, alternate).empty())
        return {};
    return NeverThrowing([&]() -> ByteView {
        SecretBytes& result = Buffer(alternate);
        if (m_useIv)
            result.insert(result.end(), iv.begin(), iv.end());
        return result;
    });
}

ByteView CSSLEncrypter::DecryptData(ByteView key, ByteView data, ByteView expectedDigest, size_t digestedLength,
                                    bool alternate)
{
    Iv iv;
    iv.fill(kDefaultIvByte);
    if (m_useIv)
    {
        if (data.size() < iv.size())
            return {};
        std::ranges::copy(data.last(iv.size()), iv.begin());
        data = data.first(data.size() - iv.size());
    }

    return NeverThrowing([&]() -> ByteView {
        const SecretBytes expected(expectedDigest.begin(), expectedDigest.end());
        const ByteView plain = Decrypt(CipherAlgorithm::Aes128, key, data, iv, alternate);
        if (expected.empty() ||
            (digestedLength <= plain.size() && KeyFrom(plain.first(digestedLength), expected.size()) == expected))
            return plain;
        FreeBuffer(alternate);
        return {};
    });
}

ByteView CSSLEncrypter::EncryptSessionData(ByteView data, ShortDigest* digest, bool alternate)
{
    return EncryptData(DeriveKey(KeySource::LogonSession), data, digest, alternate);
}

ByteView CSSLEncrypter::DecryptSessionData(ByteView data, ByteView expectedDigest, size_t digestedLength,
                                           bool alternate)
{
    return DecryptData(DeriveKey(KeySource::LogonSession), data, expectedDigest, digestedLength, alternate);
}

SecretBytes CSSLEncrypter::PasswordOrMachineKey(bool useHardwareProfile, const char* password)
{
    if (!password)
        return DeriveKey(useHardwareProfile ? KeySource::HardwareProfile : KeySource::UserAndVolume);

    char upperCase[MAX_PATH];
    const ScopeExit wipe([&] { Wipe(upperCase); });
    SetField(upperCase, password);
    CharUpperA(upperCase);
    return NeverThrowing([&] { return KeyFrom(AsBytes(FieldText(upperCase))); });
}

ByteView CSSLEncrypter::EncryptWithPasswordOrMachineKey(ByteView data, ShortDigest* digest, bool alternate,
                                                        bool useHardwareProfile, const char* password)
{
    return EncryptData(PasswordOrMachineKey(useHardwareProfile, password), data, digest, alternate);
}

ByteView CSSLEncrypter::DecryptWithPasswordOrMachineKey(ByteView data, ByteView expectedDigest, size_t digestedLength,
                                                        bool alternate, bool useHardwareProfile, const char* password)
{
    return DecryptData(PasswordOrMachineKey(useHardwareProfile, password), data, expectedDigest, digestedLength,
                       alternate);
}

std::optional<CSSLEncrypter::HexCiphertexts> CSSLEncrypter::EncryptDataHex(std::string_view password, ByteView data)
{
    return NeverThrowing([&]() -> std::optional<HexCiphertexts> {
        const ByteView hiddenData = EncryptData(KeyFrom(AsBytes(password)), data, nullptr, true);
        const ByteView hiddenPassword = EncryptData(KeyFrom(hiddenData), AsBytes(password));
        if (hiddenPassword.empty())
            return std::nullopt;
        return {{BytesToHexUpper2(hiddenData), BytesToHexUpper2(hiddenPassword)}};
    });
}

ByteView CSSLEncrypter::DecryptDataHex(const HexCiphertexts& texts)
{
    return NeverThrowing([&] {
        const std::vector<uint8_t> hiddenData = HexToBytes(texts.data);
        const ByteView padded = DecryptData(KeyFrom(hiddenData), HexToBytes(texts.password));
        return DecryptData(KeyFrom(AsBytes(FieldText(AsText(padded)))), hiddenData);
    });
}

bool CSSLEncrypter::EncryptToFile(const std::string& path, CipherAlgorithm algorithm, ByteView key, ByteView input,
                                  std::span<uint8_t> iv)
{
    const ByteView output = Encrypt(algorithm, key, input, iv);
    return !output.empty() && NeverThrowing([&] { return WriteWholeFile(path, AsText(output)); });
}

ByteView CSSLEncrypter::DecryptFromFile(const std::string& /*path*/, CipherAlgorithm /*algorithm*/, ByteView /*key*/,
                                        std::span<uint8_t> /*iv*/)
{
    FreeBuffer(false);
    return {};
}

UniqueLogonSession FindInteractiveLogonSession()
{
    ULONG count = 0;
    UniqueResource<LUID*, closers::LsaBuffer> ids;
    if (LsaEnumerateLogonSessions(&count, ids.Put()) != 0)
        return {};

    const std::string user = LogonName();
    for (LUID& id : std::span(ids.Get(), count))
    {
        UniqueLogonSession session;
        if (LsaGetLogonSessionData(&id, session.Put()) == 0 && session && IsInteractiveSessionOf(*session.Get(), user))
            return session;
    }
    return {};
}

uint32_t GetSystemVolumeSerial()
{
    return VolumeSerialOrFallback(nullptr);
}
