// RC4 under a 40-bit key derived from a pass phrase, through CryptoAPI. The 9.0 stores and the export files are
// written this way, which is why it stays, weak as it is.
//
// A ciphertext is the bare stream, exactly as long as its plaintext. A wrong pass phrase is not an error: it yields
// other bytes.
#pragma once

#include "platform/Handle.h"

#include <wincrypt.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CCapiEncrypterException
{
public:
    explicit CCapiEncrypterException(int32_t code) : m_code(code) {}
    virtual ~CCapiEncrypterException() = default;

    int32_t GetErrorCode() const { return m_code; }

private:
    int32_t m_code;
};

template <int32_t Code>
struct CapiFailure : CCapiEncrypterException
{
    static constexpr int32_t kCode = Code;
    CapiFailure() : CCapiEncrypterException(Code) {}
};

using CNotAcquireCryptoProviderException = CapiFailure<1001>;
using CNotCreateHashObjectException = CapiFailure<1002>;
using CNotHashRandomKeyException = CapiFailure<1003>;
using CNotDeriveKeyException = CapiFailure<1004>;
using CNotOpenCiphertextFileException = CapiFailure<1005>;
using CNoMoreMemoryException = CapiFailure<1006>;
using CNotDecryptException = CapiFailure<1008>;
using CReadCiphertextFileException = CapiFailure<1009>;
using CNotOpenPlaintextFileException = CapiFailure<1010>;
using CWritePlaintextFileException = CapiFailure<1011>;
using CNotEncryptException = CapiFailure<1012>;
using CReadPlaintextFileException = CapiFailure<1013>;
using CWriteCiphertextFileException = CapiFailure<1014>;
using CNotGenRandomDataException = CapiFailure<1015>;

namespace closers
{
inline void CryptProvider(HCRYPTPROV provider)
{
    CryptReleaseContext(provider, 0);
}
inline void CryptKey(HCRYPTKEY key)
{
    CryptDestroyKey(key);
}
} // namespace closers

using UniqueCryptProvider = UniqueResource<HCRYPTPROV, closers::CryptProvider>;

// Every failure is thrown as a CCapiEncrypterException. Every call is a stream of its own.
class CCapiEncrypter
{
public:
    explicit CCapiEncrypter(std::string_view passPhrase);
    virtual ~CCapiEncrypter() = default;

    std::string EncryptToNewBuffer(std::string_view input);
    std::string DecryptToNewBuffer(std::string_view input);

    // output has room for input, and may be the same memory. Both answer the number of bytes written.
    uint32_t EncryptToBuffer(std::string_view input, std::span<char> output);
    uint32_t DecryptToBuffer(std::string_view input, std::span<char> output);

    std::string EncryptFileToNewBuffer(const std::string& plaintextPath);
    std::string DecryptFileToNewBuffer(const std::string& ciphertextPath);

    // The target is replaced whole, or not at all.
    void EncryptFile(const std::string& plaintextPath, const std::string& ciphertextPath);
    void DecryptFile(const std::string& ciphertextPath, const std::string& plaintextPath);

    // Wipes and empties what a NewBuffer operation gave.
    static void FreeBuffer(std::string& buffer);

    static void GenRandomData(std::span<uint8_t> buffer);

    // Writes text as it is; a failure is not reported.
    static void WriteTextFile(const char* path, const char* text);

    // The provider is slow to load and is unloaded with its last context. A caller about to make many encrypters
    // holds one of these meanwhile. Empty when the provider is not available.
    static UniqueCryptProvider AcquireProvider();

private:
    void CreateSessionKey(std::string_view passPhrase);
    void EncryptInPlace(std::span<char> data);
    void DecryptInPlace(std::span<char> data);

    UniqueCryptProvider m_provider;
    UniqueResource<HCRYPTKEY, closers::CryptKey> m_key;
};

// The hex text of count random bytes.
std::string RandomHexText(size_t count);
