// OpenSSL's libcrypto, bound by name in the copy that PreloadLibraries loaded. For this folder's sources only.
#pragma once

#include "frame/FixedValues.h"
#include "frame/Libraries.h"
#include "platform/Library.h"

// The plain AES and RC4 functions are what the product's other programs use.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/rc4.h>

// Thrown when the library cannot start up, which fails every operation of it.
struct CryptoLibraryFailure
{
};

// Making one throws MissingLibraryError unless every function is there, and then CryptoLibraryFailure unless the
// library has started up.
class CryptoLibrary
{
    const HMODULE m_module = GetModuleHandleA(kCryptoLibrary);

    template <class Function>
    Function* Bind(const char* name) const
    {
        Function* const function = m_module ? FindExport<Function>(m_module, name) : nullptr;
        return function ? function : throw MissingLibraryError{kCryptoLibrary};
    }

public:
#define CRYPTO_FUNCTION(name) decltype(::name)* const name = Bind<decltype(::name)>(#name)
    CRYPTO_FUNCTION(AES_cbc_encrypt);
    CRYPTO_FUNCTION(AES_set_decrypt_key);
    CRYPTO_FUNCTION(AES_set_encrypt_key);
    CRYPTO_FUNCTION(EVP_CIPHER_CTX_free);
    CRYPTO_FUNCTION(EVP_CIPHER_CTX_new);
    CRYPTO_FUNCTION(EVP_CipherFinal);
    CRYPTO_FUNCTION(EVP_CipherInit);
    CRYPTO_FUNCTION(EVP_CipherUpdate);
    CRYPTO_FUNCTION(EVP_DigestFinal);
    CRYPTO_FUNCTION(EVP_DigestInit);
    CRYPTO_FUNCTION(EVP_DigestUpdate);
    CRYPTO_FUNCTION(EVP_MD_CTX_free);
    CRYPTO_FUNCTION(EVP_MD_CTX_new);
    CRYPTO_FUNCTION(HMAC);
    CRYPTO_FUNCTION(OPENSSL_init_crypto);
    CRYPTO_FUNCTION(RAND_bytes);
    CRYPTO_FUNCTION(RAND_seed);
    CRYPTO_FUNCTION(RC4);
    CRYPTO_FUNCTION(RC4_set_key);
#undef CRYPTO_FUNCTION

private:
    // Before any other call: left to itself the library reads a configuration file at its first digest, the one
    // that OPENSSL_CONF names or else one at a built-in path, where on Windows any user may create the folders. Such
    // a file can take the digests away, or make them other ones. After the first time this only finds the library
    // started. None of the other environment variables that it reads changes a result of the calls bound here.
    const bool m_isStarted =
        OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1 ? true : throw CryptoLibraryFailure();

public:
    const EVP_MD* const digest1 = Bind<const EVP_MD*()>(kDigest1Export)();
    const EVP_MD* const digest3 = Bind<const EVP_MD*()>(kDigest3Export)();
    const EVP_CIPHER* const evpCipher = Bind<const EVP_CIPHER*()>(kEvpCipherExport)();
};
