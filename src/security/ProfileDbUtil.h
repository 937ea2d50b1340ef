// The keys of the secure databases that are bound to a Windows account, and the cache of account identities.
//
// An identity is a SID in its text form. A domain account cannot be looked up while the domain is out of reach, so
// every identity that is found is also kept, enciphered, in the account's folder record.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

class CProfileDbUtil
{
public:
    CProfileDbUtil() = delete;
    virtual ~CProfileDbUtil() = default;

    // 32 hex digits for DOMAIN\user, or for the computer when account is null. Without an identity there is no key,
    // unless useFallback lets BuiltInGuidText stand in. The user's name is lower-cased unless keepCase.
    static std::optional<std::string> GetUserDbKey(const char* account, bool useFallback, bool keepCase);

    // The key that a key source text gives; none when the digest fails, as a key put in its place would shut the
    // database for good. The empty text gives a fixed key.
    static std::optional<std::string> DigestKeyText(std::string_view source);

    // The cache answers only when the lookup fails for lack of trust or access.
    static std::optional<std::string> LookupUserSid(const char* account);

    // A cached value that does not decipher to a SID is no identity. Storing needs the folder record to exist.
    static std::optional<std::string> ReadCachedSid(const std::string& account);
    static bool StoreCachedSid(const std::string& account, const std::string& identity);

    // Both answer the empty text after any failure.
    static std::string EncipherCachedText(std::string_view text);
    static std::string DecipherCachedText(std::string_view enciphered);

    // The longer text XORed with the shorter one and its terminator, repeated. The result may hold zero bytes.
    // With one text null it is the other.
    static std::string XorMergeTexts(const char* a, const char* b);

    // The user of DOMAIN\user or of user@domain.
    static std::string GetBareUserName(const std::string& account);
    // Leaves both as they are when Windows cannot answer.
    static void GetCurrentSamUser(std::string& user, std::string& domain);
};

std::optional<std::string> SidText(PSID sid);
