#include "security/ProfileDbUtil.h"

#include "frame/EvTraceLogger.h"
#include "frame/FixedValues.h"
#include "frame/StorageFolders.h"
#include "platform/Library.h"
#include "security/CapiEncrypter.h"
#include "security/SslEncrypter.h"

#include <sddl.h>

namespace
{

constexpr size_t kLongestCachedText = 511;

struct Account
{
    std::string domain;
    std::string user;
};

std::optional<Account> SplitAccount(const std::string& account)
{
    const size_t separator = FindChar(account, '\\');
    if (separator == std::string::npos)
        return std::nullopt;
    return {{account.substr(0, separator), account.substr(separator + 1)}};
}

// A name without a domain is taken to be of the running account's.
CStorageFolders FolderRecordOf(const std::string& name)
{
    std::optional<Account> account = SplitAccount(name);
    if (!account)
    {
        account.emplace();
        CProfileDbUtil::GetCurrentSamUser(account->user, account->domain);
        account->user = CProfileDbUtil::GetBareUserName(name);
    }
    return CStorageFolders(account->user.c_str(), account->domain.c_str());
}

CCapiEncrypter CacheEncrypter()
{
    // The setting may be written in either case; the pass phrase is upper case.
    return CCapiEncrypter(BinaryToHexString(HexToBinary(ReadSetting(Setting::SidCacheKey))));
}

template <class Body>
std::string EmptyOnException(Body body)
{
    return Guard(body, [] { return std::string(); });
}

// A wrong SidCacheKey deciphers without an error, and a database re-keyed under the outcome would never open again.
std::optional<std::string> CachedIdentity(const std::string& enciphered)
{
    const std::string text = CProfileDbUtil::DecipherCachedText(enciphered);
    UniqueResource<PSID, closers::LocalBlock> sid;
    if (!ConvertStringSidToSidA(text.c_str(), sid.Put()) || SidText(sid.Get()) != text)
        return std::nullopt;
    return text;
}

std::optional<std::string> FindIdentity(const char* account, bool useFallback)
{
    std::optional<std::string> identity = CProfileDbUtil::LookupUserSid(account);
    return useFallback ? identity.value_or(BuiltInGuidText) : identity;
}

std::optional<std::string> MachineKeySource(bool useFallback)
{
    char computer[MAX_PATH] = {};
    DWORD size = sizeof(computer);
    if (!GetComputerNameA(computer, &size))
    {
        std::string cached;
        return CStorageFolders().GetMachineInfo(cached) ? CachedIdentity(cached) : std::nullopt;
    }

    static bool isCached = false;
    std::optional<std::string> identity = FindIdentity(computer, useFallback);
    if (identity && !std::exchange(isCached, true))
        CStorageFolders(computer).SetMachineInfo(CProfileDbUtil::EncipherCachedText(*identity));
    return identity;
}

std::optional<std::string> UserKeySource(const char* account, bool useFallback, bool keepCase)
{
    std::optional<std::string> identity = FindIdentity(account, useFallback);
    if (!identity)
        return std::nullopt;
    const std::optional<Account> parts = SplitAccount(account);
    std::string user = parts && !parts->domain.empty() ? parts->user : account;
    if (!keepCase)
        CharLowerA(user.data());
    return CProfileDbUtil::XorMergeTexts(identity->c_str(), user.c_str());
}

} // namespace

std::optional<std::string> CProfileDbUtil::GetUserDbKey(const char* account, bool useFallback, bool keepCase)
{
    const auto source = account ? UserKeySource(account, useFallback, keepCase) : MachineKeySource(useFallback);
    return source ? DigestKeyText(*source) : std::nullopt;
}

std::optional<std::string> CProfileDbUtil::DigestKeyText(std::string_view source)
{
    ShortDigest digest;
    digest.fill(kInitialDigestByte);
    if (!source.empty() && CSSLEncrypter::ComputeHash(DigestAlgorithm::Standard, AsBytes(source), digest) == 0)
        return std::nullopt;
    return BinaryToHexString(digest);
}

std::optional<std::string> CProfileDbUtil::LookupUserSid(const char* account)
{
    DWORD sidSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use;
    if (!account || LookupAccountNameA(nullptr, account, nullptr, &sidSize, nullptr, &domainSize, &use))
        return std::nullopt;

    const DWORD error = GetLastError();
    if (error == ERROR_TRUSTED_DOMAIN_FAILURE || error == ERROR_TRUSTED_RELATIONSHIP_FAILURE ||
        error == ERROR_ACCESS_DENIED)
        return ReadCachedSid(account);
    if (error != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;

    std::vector<uint8_t> sid(sidSize);
    std::string domain(domainSize, '\0');
    if (!LookupAccountNameA(nullptr, account, sid.data(), &sidSize, domain.data(), &domainSize, &use))
        return std::nullopt;
    std::optional<std::string> identity = SidText(sid.data());
    if (identity)
        StoreCachedSid(account, *identity);
    else
        TracePrintf("ConvertSidToStringSid fails");
    return identity;
}

std::optional<std::string> CProfileDbUtil::ReadCachedSid(const std::string& account)
{
    std::string cached;
    return FolderRecordOf(account).GetInfo(cached) ? CachedIdentity(cached) : std::nullopt;
}

bool CProfileDbUtil::StoreCachedSid(const std::string& account, const std::string& identity)
{
    return FolderRecordOf(account).SetInfo(EncipherCachedText(identity));
}

std::string CProfileDbUtil::EncipherCachedText(std::string_view text)
{
    if (text.size() > kLongestCachedText)
        return {};
    return EmptyOnException([&] { return BinaryToHexString(AsBytes(CacheEncrypter().EncryptToNewBuffer(text))); });
}

std::string CProfileDbUtil::DecipherCachedText(std::string_view enciphered)
{
    return EmptyOnException(
        [&] { return std::string(FieldText(CacheEncrypter().DecryptToNewBuffer(AsText(HexToBinary(enciphered))))); });
}

std::string CProfileDbUtil::XorMergeTexts(const char* a, const char* b)
{
    // Null is the empty text, whose terminator changes nothing.
    std::string longer(OrEmpty(a));
    std::string pattern(OrEmpty(b));
    if (pattern.size() > longer.size())
        longer.swap(pattern);
    pattern += '\0';
    for (size_t i = 0; i < longer.size(); ++i)
        longer[i] ^= pattern[i % pattern.size()];
    return longer;
}

std::string CProfileDbUtil::GetBareUserName(const std::string& account)
{
    const size_t atSign = FindChar(account, '@');
    const std::string user =
        atSign != std::string::npos ? account.substr(0, atSign) : SplitAccount(account).value_or(Account()).user;
    return user.empty() ? account : user;
}

void CProfileDbUtil::GetCurrentSamUser(std::string& user, std::string& domain)
{
    if (const std::optional<Account> account = SplitAccount(RunningAccountName()))
    {
        user = account->user;
        domain = account->domain;
    }
}

std::optional<std::string> SidText(PSID sid)
{
    UniqueLocalText text;
    if (!sid || !ConvertSidToStringSidA(sid, text.Put()))
        return std::nullopt;
    return text.Get();
}
