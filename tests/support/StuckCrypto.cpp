// What stands in for a crypto library that is there but cannot start, as on a machine short of memory: it has each
// function that the program binds by name, and its start-up fails.
#include <cstdint>

#define EXPORT extern "C" __declspec(dllexport)

EXPORT int OPENSSL_init_crypto(uint64_t /*options*/, const void* /*settings*/)
{
    return 0;
}

// The program calls none of these before the start-up, and none after it has failed.
#define NEVER_CALLED(name)                                                                                             \
    EXPORT void name() {}
NEVER_CALLED(AES_cbc_encrypt)
NEVER_CALLED(AES_set_decrypt_key)
NEVER_CALLED(AES_set_encrypt_key)
NEVER_CALLED(EVP_CIPHER_CTX_free)
NEVER_CALLED(EVP_CIPHER_CTX_new)
NEVER_CALLED(EVP_CipherFinal)
NEVER_CALLED(EVP_CipherInit)
NEVER_CALLED(EVP_CipherUpdate)
NEVER_CALLED(EVP_DigestFinal)
NEVER_CALLED(EVP_DigestInit)
NEVER_CALLED(EVP_DigestUpdate)
NEVER_CALLED(EVP_MD_CTX_free)
NEVER_CALLED(EVP_MD_CTX_new)
NEVER_CALLED(EVP_aes_128_cbc)
NEVER_CALLED(EVP_sha1)
NEVER_CALLED(EVP_sha256)
NEVER_CALLED(HMAC)
NEVER_CALLED(RAND_bytes)
NEVER_CALLED(RAND_seed)
NEVER_CALLED(RC4)
NEVER_CALLED(RC4_set_key)
