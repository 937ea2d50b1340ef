// Digests, AES in CBC mode and RC4, through the crypto library.
#pragma once

#include "frame/HexText.h"
#include "platform/Handle.h"
#include "security/SecretBytes.h"

#include <ntsecapi.h>

#include <array>
#include <optional>
#include <string>

// The numbers of these three are stored or passed by other programs.
enum class DigestAlgorithm : uint32_t
{
    Standard = 1,
    Wide = 3, // for ComputeHMAC only
};

enum class CipherAlgorithm : uint32_t
{
    Aes128 = 1,
    Aes192 = 2,
    Rc4Key40 = 3,
    Rc4Key128 = 4,
};

enum class KeySource : uint32_t
{
    LogonSession = 0,
    HardwareProfile = 1,
    UserAndVolume = 2,
};

// The part of a digest that keys and stored data use.
using ShortDigest = std::array<uint8_t, 16>;

// Throws MissingLibraryError without the crypto library. CSSLEncrypter reports that like any other failure, so a
// step that would act on such a failure calls this before it starts.
void RequireCryptoLibrary();
// Throws as RequireCryptoLibrary does. False when the library cannot start up, which fails each of its operations.
bool CryptoLibraryWorks();

// Nothing here throws: a failure is 0, false or an empty result, and an empty input is a failure. A ByteView that
// an operation yields lies in the object's result buffer, or with the flag in its alternate one, and is valid until
// the next operation that yields into the same buffer.
class CSSLEncrypter
{
public:
    struct AlgorithmParams
    {
        uint32_t keyBits;
        bool usesIv;
        bool isBlockCipher;
    };

    struct HexCiphertexts
    {
        std::string data;
        std::string password;
    };

    CSSLEncrypter() = default;
    CSSLEncrypter(const CSSLEncrypter&) = delete;
    CSSLEncrypter& operator=(const CSSLEncrypter&) = delete;
    virtual ~CSSLEncrypter() = default;

    void FreeBuffer(bool alternate);

    // SslEncrypter.cpp: the library's algorithms.

    // Both write as much of the digest as out has room for, and answer the number of bytes.
    static size_t ComputeHash(DigestAlgorithm algorithm, ByteView data, std::span<uint8_t> out);
    static size_t ComputeHMAC(DigestAlgorithm algorithm, ByteView key, ByteView data, std::span<uint8_t> out);
    static std::optional<ShortDigest> ShortDigestOf(ByteView data);

    static std::optional<AlgorithmParams> GetAlgorithmParams(CipherAlgorithm algorithm);

    // The cipher takes as much of key as it needs. AES pads with zeros to whole blocks, which Decrypt requires and
    // does not remove. It leaves the last block of the ciphertext in iv; without one the default IV is used.
    ByteView Encrypt(CipherAlgorithm algorithm, ByteView key, ByteView input, std::span<uint8_t> iv = {},
                     bool alternate = false);
    ByteView Decrypt(CipherAlgorithm algorithm, ByteView key, ByteView input, std::span<uint8_t> iv = {},
                     bool alternate = false);

    // The bare ciphers, in place.
    static bool AesCbc(ByteView key, uint32_t keyBits, bool encrypt, std::span<uint8_t> data, std::span<uint8_t> iv);
    static bool Rc4(ByteView key, uint32_t keyBits, std::span<uint8_t> data);

    // The cipher of kEvpCipherExport, with the library's own padding.
    static std::optional<SecretBytes> EvpEncrypt(ByteView key, ByteView data, ByteView iv = {});
    static std::optional<SecretBytes> EvpDecrypt(ByteView key, ByteView data, ByteView iv = {});

    bool GenerateRandom(std::span<uint8_t> buffer);

    // SslFraming.cpp: AES-128 with a digest and an IV, under a given or a derived key.

    // With the flag, EncryptData appends a random IV and DecryptData expects one.
    void SetUseIV(bool useIv) { m_useIv = useIv; }

    // The digest of a text made from the source, cut to keyLength.
    static SecretBytes DeriveKey(KeySource source, size_t keyLength = sizeof(ShortDigest));

    // digest, if given, receives that of data. expectedDigest, unless empty, is compared with that of the first
    // digestedLength bytes of the plain text.
    ByteView EncryptData(ByteView key, ByteView data, ShortDigest* digest = nullptr, bool alternate = false);
    ByteView DecryptData(ByteView key, ByteView data, ByteView expectedDigest = {}, size_t digestedLength = 0,
                         bool alternate = false);

    ByteView EncryptSessionData(ByteView data, ShortDigest* digest, bool alternate);
    ByteView DecryptSessionData(ByteView data, ByteView expectedDigest, size_t digestedLength, bool alternate);

    // The password's case does not matter. With a null one the key comes from the hardware profile, or without
    // that flag from the user and the volume.
    ByteView EncryptWithPasswordOrMachineKey(ByteView data, ShortDigest* digest, bool alternate,
                                             bool useHardwareProfile, const char* password);
    ByteView DecryptWithPasswordOrMachineKey(ByteView data, ByteView expectedDigest, size_t digestedLength,
                                             bool alternate, bool useHardwareProfile, const char* password);

    // The data under the password, and the password under that ciphertext: the pair opens itself.
    std::optional<HexCiphertexts> EncryptDataHex(std::string_view password, ByteView data);
    ByteView DecryptDataHex(const HexCiphertexts& texts);

    bool EncryptToFile(const std::string& path, CipherAlgorithm algorithm, ByteView key, ByteView input,
                       std::span<uint8_t> iv = {});
    // Never deciphers: it releases the result buffer and fails.
    ByteView DecryptFromFile(const std::string& path, CipherAlgorithm algorithm, ByteView key,
                             std::span<uint8_t> iv = {});

private:
    // Answers body(), or the empty result when it throws.
    template <class Body>
    static auto NeverThrowing(Body body) noexcept -> decltype(body())
    {
        try
        {
            return body();
        }
        catch (...)
        {
            return {};
        }
    }

    ByteView RunCipher(CipherAlgorithm algorithm, bool encrypt, ByteView key, ByteView input, std::span<uint8_t> iv,
                       bool alternate);
    static std::optional<SecretBytes> RunEvpCipher(bool encrypt, ByteView key, ByteView data, ByteView iv);
    static SecretBytes PasswordOrMachineKey(bool useHardwareProfile, const char* password);
    SecretBytes& Buffer(bool alternate) { return alternate ? m_alternateResult : m_result; }

    SecretBytes m_result;
    SecretBytes m_alternateResult;
    bool m_seeded = false;
    bool m_useIv = false;
};

namespace closers
{
inline void LsaBuffer(void* buffer)
{
    LsaFreeReturnBuffer(buffer);
}
} // namespace closers

using UniqueLogonSession = UniqueResource<SECURITY_LOGON_SESSION_DATA*, closers::LsaBuffer>;

// The running user's first interactive session; empty when there is none.
UniqueLogonSession FindInteractiveLogonSession();

// Of the current drive.
uint32_t GetSystemVolumeSerial();

inline std::string BytesToHexUpper2(ByteView bytes)
{
    return BinaryToHexString(bytes);
}

inline std::vector<uint8_t> HexToBytes(std::string_view text)
{
    return HexToBinary(text);
}
