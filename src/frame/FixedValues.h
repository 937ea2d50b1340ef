// The values that stored data depends on. Changing one makes the data written under it unreadable.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CLogFile;

constexpr std::array<uint8_t, 64> kScrambleTable = {
    0x0E, 0xB8, 0x08, 0x21, 0xE3, 0xA3, 0x7C, 0xA1, 0x14, 0xF8, 0x02, 0xE0, 0x12, 0xB8, 0xEF, 0xEE,
    0xF5, 0x8D, 0x11, 0xD7, 0x87, 0xB2, 0x62, 0x40, 0xCF, 0xA5, 0xBA, 0x1A, 0x03, 0xCC, 0x05, 0x00,
    0xEB, 0x58, 0x2F, 0x36, 0x7A, 0x26, 0xEF, 0x9C, 0x80, 0x7B, 0xE5, 0xE7, 0x25, 0xE9, 0x56, 0xF4,
    0xC7, 0xE9, 0x41, 0x51, 0xD9, 0xA0, 0xD1, 0x5F, 0xE1, 0xDB, 0x30, 0xE4, 0x2C, 0xDB, 0xD7, 0xE5,
};

// Stands in for an identity or a digest that cannot be had, and is half of the digest key.
constexpr char BuiltInGuidText[] = "{4E4531BA-7BE0-4874-8B33-0F98F5B4554A}";

// The crypto library's exports that yield the algorithms in use.
constexpr char kDigest1Export[] = "EVP_sha1";
constexpr char kDigest3Export[] = "EVP_sha256";
constexpr char kEvpCipherExport[] = "EVP_aes_128_cbc";

// What the default IV and the digest buffer of a database key are filled with.
constexpr uint8_t kDefaultIvByte = 0;
constexpr uint8_t kInitialDigestByte = 0;

// Each is an optional REG_SZ value of the same name under kSettingsKey.
enum class Setting
{
    SidCacheKey,          // key of the cached account identities
    ImporterPassPhrase,   // pass phrase of the plug-in files
    SecureDbIdentifier,   // passed to every open of a secure database
    UserDataKey,          // cipher key of the IHV user-data blobs
    AdminStoreText,       // pass-phrase text of the administrator XML database
    SharedStoreText,      // the same for a machine-wide store without a user text
    UnknownUserText,      // the same when Windows gives no user name
    FallbackVolumeSerial, // stands in for a volume serial number that cannot be read
    FallbackProductId,    // stands in for the Windows product identifier
    LegacyItPassword,     // the 9.x "Password" of the administrator settings
    AkaRealmDomain,       // the domain of "DefEAPAKAID"
};

constexpr char kSettingsKey[] = R"(SOFTWARE\Orvik\Wireless\PfMorphr)";

// The configured value, or the default when it is missing or has the wrong form. Most are secrets: never log one.
std::string ReadSetting(Setting setting);

// Logs a warning that names each configured setting of the wrong form.
void WarnOfMalformedSettings(CLogFile* log);

// The serial number of the volume with that root (null: the current drive's), or Setting::FallbackVolumeSerial.
uint32_t VolumeSerialOrFallback(const char* root);
