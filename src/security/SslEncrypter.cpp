// CSSLEncrypter: the library's algorithms.
#include "security/SslEncrypter.h"

#include "frame/EvTraceLogger.h"
#include "security/CryptoLibrary.h"

#include <climits>

namespace
{

constexpr size_t kSeedSize = 21;
constexpr size_t kEvpKeySize = 16;

size_t CopyAsFits(ByteView bytes, std::span<uint8_t> out)
{
    const size_t length = std::min(bytes.size(), out.size());
    std::ranges::copy(bytes.first(length), out.begin());
    return length;
}

size_t WholeBlocks(size_t length)
{
    return (length + AES_BLOCK_SIZE - 1) / AES_BLOCK_SIZE * AES_BLOCK_SIZE;
}

} // namespace

void RequireCryptoLibrary()
{
    static_cast<void>(CryptoLibraryWorks());
}

bool CryptoLibraryWorks()
{
    return Guard([] { return (static_cast<void>(CryptoLibrary()), true); }, [] { return false; });
}

void CSSLEncrypter::FreeBuffer(bool alternate)
{
    Buffer(alternate) = SecretBytes();
}

size_t CSSLEncrypter::ComputeHash(DigestAlgorithm algorithm, ByteView data, std::span<uint8_t> out)
{
    if (algorithm != DigestAlgorithm::Standard || data.empty())
        return 0;
    return NeverThrowing([&]() -> size_t {
        const CryptoLibrary crypto;
        EVP_MD_CTX* const context = crypto.EVP_MD_CTX_new();
        const ScopeExit release([&] { crypto.EVP_MD_CTX_free(context); });

        SecretBytes digest(EVP_MAX_MD_SIZE);
        unsigned length = 0;
        const bool computed = context && crypto.EVP_DigestInit(context, crypto.digest1) == 1 &&
                              crypto.EVP_DigestUpdate(context, data.data(), data.size()) == 1 &&
                              crypto.EVP_DigestFinal(context, digest.data(), &length) == 1;
        return computed ? CopyAsFits(std::span(digest).first(length), out) : 0;
    });
}

size_t CSSLEncrypter::ComputeHMAC(DigestAlgorithm algorithm, ByteView key, ByteView data, std::span<uint8_t> out)
{
    if ((algorithm != DigestAlgorithm::Standard && algorithm != DigestAlgorithm::Wide) || key.empty() || data.empty())
        return 0;
    return NeverThrowing([&]() -> size_t {
        const CryptoLibrary crypto;
        SecretBytes digest(EVP_MAX_MD_SIZE);
        unsigned length = 0;
        if (!crypto.HMAC(algorithm == DigestAlgorithm::Wide ? crypto.digest3 : crypto.digest1, key.data(),
                         static_cast<int>(key.size()), data.data(), data.size(), digest.data(), &length))
            return 0;
        const size_t written = CopyAsFits(std::span(digest).first(length), out);
        TracePrintf("Digest Length in ComputeHMAC : %x", length);
        TracePrintf("Hash Length in ComputeHMAC : %x", static_cast<unsigned>(written));
        return written;
    });
}

std::optional<ShortDigest> CSSLEncrypter::ShortDigestOf(ByteView data)
{
    ShortDigest digest;
    if (ComputeHash(DigestAlgorithm::Standard, data, digest) != digest.size())
        return std::nullopt;
    return digest;
}

std::optional<CSSLEncrypter::AlgorithmParams> CSSLEncrypter::GetAlgorithmParams(CipherAlgorithm algorithm)
{
    switch (algorithm)
    {
    case CipherAlgorithm::Aes128:
        return {{128, true, true}};
    case CipherAlgorithm::Aes192:
        return {{192, true, true}};
    case CipherAlgorithm::Rc4Key40:
        return {{40, false, false}};
    case CipherAlgorithm::Rc4Key128:
        return {{128, false, false}};
    }
    return std::nullopt;
}

ByteView CSSLEncrypter::Encrypt(CipherAlgorithm algorithm, ByteView key, ByteView input, std::span<uint8_t> iv,
                                bool alternate)
{
    return NeverThrowing([&] { return RunCipher(algorithm, true, key, input, iv, alternate); });
}

ByteView CSSLEncrypter::Decrypt(CipherAlgorithm algorithm, ByteView key, ByteView input, std::span<uint8_t> iv,
                                bool alternate)
{
    return NeverThrowing([&] { return RunCipher(algorithm, false, key, input, iv, alternate); });
}

ByteView CSSLEncrypter::RunCipher(CipherAlgorithm algorithm, bool encrypt, ByteView key, ByteView input,
                                  std::span<uint8_t> iv, bool alternate)
{
    const std::optional<AlgorithmParams> params = GetAlgorithmParams(algorithm);
    if (!params || input.empty())
        return {};

    // A new buffer, because the input may be the previous result.
    SecretBytes data(input.begin(), input.end());
    if (encrypt && params->isBlockCipher)
        data.resize(WholeBlocks(data.size()));

    SecretBytes defaultIv(AES_BLOCK_SIZE, kDefaultIvByte);
    const bool done = params->isBlockCipher ? AesCbc(key, params->keyBits, encrypt, data, iv.empty() ? defaultIv : iv)
                                            : Rc4(key, params->keyBits, data);
    if (!done)
        return {};
    return Buffer(alternate) = std::move(data);
}

bool CSSLEncrypter::AesCbc(ByteView key, uint32_t keyBits, bool encrypt, std::span<uint8_t> data, std::span<uint8_t> iv)
{
    if (key.size() < keyBits / CHAR_BIT || iv.size() < AES_BLOCK_SIZE || data.size() % AES_BLOCK_SIZE != 0)
        return false;
    return NeverThrowing([&] {
        const CryptoLibrary crypto;
        AES_KEY schedule = {};
        const ScopeExit wipe([&] { SecureZeroMemory(&schedule, sizeof(schedule)); });
        if ((encrypt ? crypto.AES_set_encrypt_key : crypto.AES_set_decrypt_key)(key.data(), keyBits, &schedule) != 0)
            return false;
        crypto.AES_cbc_encrypt(data.data(), data.data(), data.size(), &schedule, iv.data(),
                               encrypt ? AES_ENCRYPT : AES_DECRYPT);
        return true;
    });
}

bool CSSLEncrypter::Rc4(ByteView key, uint32_t keyBits, std::span<uint8_t> data)
{
    const size_t keySize = keyBits / CHAR_BIT;
    if (keySize == 0 || key.size() < keySize)
        return false;
    return NeverThrowing([&] {
        const CryptoLibrary crypto;
        RC4_KEY schedule = {};
        crypto.RC4_set_key(&schedule, static_cast<int>(keySize), key.data());
        crypto.RC4(&schedule, data.size(), data.data(), data.data());
        SecureZeroMemory(&schedule, sizeof(schedule));
        return true;
    });
}

std::optional<SecretBytes> CSSLEncrypter::EvpEncrypt(ByteView key, ByteView data, ByteView iv)
{
    return NeverThrowing([&] { return RunEvpCipher(true, key, data, iv); });
}

std::optional<SecretBytes> CSSLEncrypter::EvpDecrypt(ByteView key, ByteView data, ByteView iv)
{
    std::optional<SecretBytes> plain = NeverThrowing([&] { return RunEvpCipher(false, key, data, iv); });
    TracePrintf("uDataLength %d", static_cast<int>(data.size()));
    TracePrintf("uOutputDataLength %d", plain ? static_cast<int>(plain->size()) : 0);
    return plain;
}

std::optional<SecretBytes> CSSLEncrypter::RunEvpCipher(bool encrypt, ByteView key, ByteView data, ByteView iv)
{
    const SecretBytes defaultIv(AES_BLOCK_SIZE, kDefaultIvByte);
    if (iv.empty())
        iv = defaultIv;
    if (key.size() < kEvpKeySize || iv.size() < AES_BLOCK_SIZE || data.empty() || data.size() > INT_MAX / 2)
        return std::nullopt;

    const CryptoLibrary crypto;
    EVP_CIPHER_CTX* const context = crypto.EVP_CIPHER_CTX_new();
    const ScopeExit release([&] { crypto.EVP_CIPHER_CTX_free(context); });

    SecretBytes output(data.size() + EVP_MAX_BLOCK_LENGTH);
    int updated = 0;
    int last = 0;
    if (!context || crypto.EVP_CipherInit(context, crypto.evpCipher, key.data(), iv.data(), encrypt) != 1 ||
        crypto.EVP_CipherUpdate(context, output.data(), &updated, data.data(), static_cast<int>(data.size())) != 1 ||
        crypto.EVP_CipherFinal(context, output.data() + updated, &last) != 1)
        return std::nullopt;
    output.resize(updated + last != 0 ? updated + last : data.size());
    return output;
}

bool CSSLEncrypter::GenerateRandom(std::span<uint8_t> buffer)
{
    std::ranges::fill(buffer, 0);
    return NeverThrowing([&] {
        const CryptoLibrary crypto;
        if (!m_seeded)
        {
            SecretBytes seed(kSeedSize);
            if (crypto.RAND_bytes(seed.data(), kSeedSize) != 1)
                return false;
            crypto.RAND_seed(seed.data(), kSeedSize);
            m_seeded = true;
        }
        return crypto.RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) == 1;
    });
}
