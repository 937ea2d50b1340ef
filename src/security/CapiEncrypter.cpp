#include "security/CapiEncrypter.h"

#include "frame/HexText.h"
#include "platform/File.h"
#include "platform/Text.h"

#include <cstring>

namespace
{

constexpr DWORD kKeyLength40Bits = 40 << 16;
constexpr size_t kPieceSize = 1000;

void DestroyHash(HCRYPTHASH hash)
{
    CryptDestroyHash(hash);
}

template <class Exception>
void Require(bool succeeded)
{
    if (!succeeded)
        throw Exception();
}

// The last piece carries the final mark, which puts the key back at the start of its stream.
template <class Cipher>
bool InPieces(std::span<char> data, Cipher cipher)
{
    for (size_t offset = 0; offset < data.size(); offset += kPieceSize)
    {
        auto length = static_cast<DWORD>(std::min(kPieceSize, data.size() - offset));
        const bool isFinal = offset + length == data.size();
        if (!cipher(isFinal, reinterpret_cast<BYTE*>(&data[offset]), &length))
            return false;
    }
    return true;
}

std::span<char> CopyInto(std::span<char> output, std::string_view input)
{
    Require<CNoMoreMemoryException>(output.size() >= input.size());
    if (!input.empty())
        std::memmove(output.data(), input.data(), input.size());
    return output.first(input.size());
}

template <class NotOpened, class NotRead>
std::string ReadOrThrow(const std::string& path)
{
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
    {
        Require<NotOpened>(static_cast<bool>(OpenForReading(path)));
        throw NotRead();
    }
    return std::move(*bytes);
}

template <class NotCreated, class NotWritten>
void WriteOrThrow(const std::string& path, std::string bytes)
{
    ReplacementFile file(path, bytes);
    Wipe(bytes);
    Require<NotCreated>(static_cast<bool>(file));
    Require<NotWritten>(file.Commit());
}

} // namespace

CCapiEncrypter::CCapiEncrypter(std::string_view passPhrase)
{
    CreateSessionKey(passPhrase);
}

UniqueCryptProvider CCapiEncrypter::AcquireProvider()
{
    HCRYPTPROV provider = 0;
    const bool acquired = CryptAcquireContextA(&provider, nullptr, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    return UniqueCryptProvider(acquired ? provider : 0);
}

void CCapiEncrypter::CreateSessionKey(std::string_view passPhrase)
{
    m_provider = AcquireProvider();
    Require<CNotAcquireCryptoProviderException>(static_cast<bool>(m_provider));

    UniqueResource<HCRYPTHASH, DestroyHash> hash;
    Require<CNotCreateHashObjectException>(CryptCreateHash(m_provider.Get(), CALG_SHA1, 0, 0, hash.Put()));
    Require<CNotHashRandomKeyException>(
        CryptHashData(hash.Get(), AsBytes(passPhrase).data(), static_cast<DWORD>(passPhrase.size()), 0));
    Require<CNotDeriveKeyException>(
        CryptDeriveKey(m_provider.Get(), CALG_RC4, hash.Get(), kKeyLength40Bits, m_key.Put()));
}

void CCapiEncrypter::EncryptInPlace(std::span<char> data)
{
    Require<CNotEncryptException>(InPieces(data, [&](bool isFinal, BYTE* piece, DWORD* length) {
        return CryptEncrypt(m_key.Get(), 0, isFinal, 0, piece, length, *length);
    }));
}

void CCapiEncrypter::DecryptInPlace(std::span<char> data)
{
    Require<CNotDecryptException>(InPieces(data, [&](bool isFinal, BYTE* piece, DWORD* length) {
        return CryptDecrypt(m_key.Get(), 0, isFinal, 0, piece, length);
    }));
}

std::string CCapiEncrypter::EncryptToNewBuffer(std::string_view input)
{
    std::string output(input);
    EncryptInPlace(output);
    return output;
}

std::string CCapiEncrypter::DecryptToNewBuffer(std::string_view input)
{
    std::string output(input);
    DecryptInPlace(output);
    return output;
}

uint32_t CCapiEncrypter::EncryptToBuffer(std::string_view input, std::span<char> output)
{
    EncryptInPlace(CopyInto(output, input));
    return static_cast<uint32_t>(input.size());
}

uint32_t CCapiEncrypter::DecryptToBuffer(std::string_view input, std::span<char> output)
{
    DecryptInPlace(CopyInto(output, input));
    return static_cast<uint32_t>(input.size());
}

std::string CCapiEncrypter::EncryptFileToNewBuffer(const std::string& plaintextPath)
{
    std::string bytes = ReadOrThrow<CNotOpenPlaintextFileException, CReadPlaintextFileException>(plaintextPath);
    EncryptInPlace(bytes);
    return bytes;
}

std::string CCapiEncrypter::DecryptFileToNewBuffer(const std::string& ciphertextPath)
{
    std::string bytes = ReadOrThrow<CNotOpenCiphertextFileException, CReadCiphertextFileException>(ciphertextPath);
    DecryptInPlace(bytes);
    return bytes;
}

void CCapiEncrypter::EncryptFile(const std::string& plaintextPath, const std::string& ciphertextPath)
{
    WriteOrThrow<CNotOpenCiphertextFileException, CWriteCiphertextFileException>(ciphertextPath,
                                                                                 EncryptFileToNewBuffer(plaintextPath));
}

void CCapiEncrypter::DecryptFile(const std::string& ciphertextPath, const std::string& plaintextPath)
{
    WriteOrThrow<CNotOpenPlaintextFileException, CWritePlaintextFileException>(plaintextPath,
                                                                               DecryptFileToNewBuffer(ciphertextPath));
}

void CCapiEncrypter::FreeBuffer(std::string& buffer)
{
    Wipe(buffer);
    buffer.clear();
}

void CCapiEncrypter::GenRandomData(std::span<uint8_t> buffer)
{
    const UniqueCryptProvider provider = AcquireProvider();
    Require<CNotAcquireCryptoProviderException>(static_cast<bool>(provider));
    std::ranges::fill(buffer, 0);
    Require<CNotGenRandomDataException>(
        CryptGenRandom(provider.Get(), static_cast<DWORD>(buffer.size()), buffer.data()));
}

void CCapiEncrypter::WriteTextFile(const char* path, const char* text)
{
    static_cast<void>(WriteWholeFile(path, text));
}

std::string RandomHexText(size_t count)
{
    std::vector<uint8_t> bytes(count);
    const ScopeExit wipe([&] { Wipe(bytes); });
    CCapiEncrypter::GenRandomData(bytes);
    return BinaryToHexString(bytes);
}
