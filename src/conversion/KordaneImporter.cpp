#include "conversion/KordaneImporter.h"

#include "frame/HexText.h"
#include "frame/LogFile.h"
#include "platform/Ini.h"
#include "security/Encrypter.h"
#include "store/ProfileRules.h"

namespace
{

constexpr char kSection[] = "WLAN_PROFILE";
constexpr DWORD kValueSize = 510;
constexpr DWORD kPasswordValueSize = 200;
// Room for the longest text that the scrambler makes, 510 characters; the other keys hold one character less.
constexpr DWORD kDot1xPasswordValueSize = 512;

// The unscrambled "Importable" value is this many characters of no meaning, then the profile's name.
constexpr size_t kImportablePrefixLength = 6;

constexpr size_t kSha1Length = 20;
constexpr size_t kLongestCertificateHash = 29;

constexpr const char* kRecognitionKeys[] = {"Name",         "Password", "Ssid",          "OpMode",
                                            "WepAlgorithm", "AuthMode", "UserAlgorithm", "Wep1",
                                            "Wep2",         "Wep3",     "Wep4",          "DefaultWep"};

// The file counts from 0; each table gives the record's value for the file's.
constexpr uint32_t kOpModes[] = {OP_MODE_INFRASTRUCTURE, OP_MODE_AD_HOC};
constexpr uint32_t kCiphers[] = {
    CIPHER_NONE, CIPHER_WEP_64, CIPHER_WEP_128, CIPHER_EXTENDED_WEP_64, CIPHER_EXTENDED_WEP_128,
    CIPHER_WPA,  CIPHER_OTHER};
constexpr uint32_t kAuthModes[] = {AUTH_MODE_OPEN, AUTH_MODE_SHARED, AUTH_MODE_WPA, AUTH_MODE_WPA_PSK, AUTH_MODE_OTHER};

constexpr uint32_t kHighestPasswordMode = 3;

constexpr std::pair<const char*, uint32_t> kFeatureKeys[] = {
    {"CiscoFeatures", FEATURE_BASIC_SET},
    {"RogueAPEnabled", FEATURE_ROGUE_AP},
    {"AllowCCKM", FEATURE_CCKM},
    {"AllowRadioMeasurement", FEATURE_RADIO_MEASUREMENT},
};

std::string Text(const IniReader& file, const char* key, const char* defaultText = "")
{
    return file.ReadText(kSection, key, defaultText, kValueSize);
}

uint32_t Number(const IniReader& file, const char* key)
{
    return file.ReadInt(kSection, key);
}

uint32_t Translated(const IniReader& file, const char* key, std::span<const uint32_t> values)
{
    const uint32_t index = Number(file, key);
    return index < values.size() ? values[index] : 0;
}

void ReadIfAtMost(const IniReader& file, const char* key, uint32_t highest, uint32_t& field)
{
    const uint32_t value = Number(file, key);
    if (value <= highest)
        field = value;
}

// Empty for a damaged text.
std::string Unscrambled(const std::string& text)
{
    return CEncrypter().DecryptString(text.c_str(), "", kLegacyPlainLength);
}

std::string From(const std::string& text, size_t position)
{
    return text.substr(std::min(position, text.size()));
}

struct BoundValue
{
    std::string hex;
    bool belongsToProfile;

    std::string Characters() const { return CEncrypter().FromHexString(hex.c_str()); }
};

BoundValue ReadBoundValue(const IniReader& file, const char* key, const std::string& storedPassword,
                          const std::string& name, const Profile& record, DWORD valueSize = kValueSize)
{
    const std::string text = file.ReadText(kSection, key, "", valueSize);
    const std::string digits = CEncrypter().DecryptValue(text.c_str(), "", kLegacyPlainLength);
    const std::string owner = Unscrambled(digits.substr(0, storedPassword.size()));
    return {From(digits, storedPassword.size()), owner == name + std::string(FieldText(record.Password))};
}

void ReadCertificateHash(const IniReader& file, const char* key, std::span<uint8_t> field, uint32_t& length)
{
    std::vector<uint8_t> hash = HexStringToBytes(Text(file, key));
    hash.resize(std::min(hash.size(), kLongestCertificateHash));
    // A hash may hold zero bytes anywhere, so only those that follow a whole one are padding.
    while (hash.size() > kSha1Length && hash.back() == 0)
        hash.pop_back();
    std::ranges::copy(hash, field.begin());
    length = static_cast<uint32_t>(hash.size());
}

void ReadCertificateSettings(const IniReader& file, Profile& record)
{
    ReadCertificateHash(file, "Dot1xClientCert", record.Dot1xClientCert, record.Dot1xClientCertLength);
    ReadCertificateHash(file, "Dot1xCACert", record.Dot1xCACert, record.Dot1xCACertLength);
    record.Dot1xIntermCertAllowed = Number(file, "Dot1xIntermCert");
    SetField(record.Dot1xServerName, Text(file, "Dot1xServerName"));
    record.Dot1xSubDomainAllowed = Number(file, "Dot1xSubDomainAllowed");
}

// False when the key belongs to another profile.
bool ReadPreSharedKey(const IniReader& file, const std::string& storedPassword, const std::string& name,
                      Profile& record)
{
    record.PskUserAlgorithm = Number(file, "PskUserAlgorithm") == 0 ? KEY_FORM_HEX : KEY_FORM_PASSPHRASE;
    const BoundValue key = ReadBoundValue(file, "Psk", storedPassword, name, record);
    if (record.PskUserAlgorithm == KEY_FORM_HEX)
        SetField(record.Psk, key.hex);
    else
        SetField(record.PskPassphrase, key.Characters());
    return key.belongsToProfile;
}

void ReadNetworkSettings(const IniReader& file, Profile& record)
{
    SetField(record.MandatoryAp, Text(file, "MandatoryAp"));
    record.RateCtrlEnabled = Number(file, "RateCtrlEnabled") != 0;
    record.TxRate = Number(file, "TxRate");
    SetField(record.ChannelList, Text(file, "ChannelList"));
    record.DhcpEnabled = Number(file, "DhcpEnabled");
    SetField(record.StaticIp, Text(file, "StaticIp"));
    SetField(record.SubnetMask, Text(file, "SubnetMask"));
    SetField(record.GatewayIp, Text(file, "GatewayIp"));
    record.AutoDnsEnabled = Number(file, "AutoDnsEnabled");
    SetField(record.PrimaryDns, Text(file, "PrimaryDns"));
    SetField(record.SecondaryDns, Text(file, "SecondaryDns"));
    record.UseVpn = Number(file, "UseVpn");
    SetField(record.VpnClient, Text(file, "VpnClient"));
    SetField(record.VpnProfile, Text(file, "VpnProfile"));

    // Without this key, the domain is that of "Dot1xDomain".
    if (const std::optional<std::string> domain = file.FindText(kSection, "Domain", kValueSize))
        SetField(record.Domain, *domain == "0.0.0.0" ? "" : *domain);
    record.Dot1xCredMode = Number(file, "Dot1xCredMode");
}

uint32_t ReadProfileType(const IniReader& file)
{
    if (Number(file, "MarkedAsCommon") != 1)
        return PROFILE_TYPE_USER;
    const bool persistent = Number(file, "MarkedAsPersistent") == 1;
    return PROFILE_TYPE_ADMINISTRATOR | (persistent ? PROFILE_TYPE_PERSISTENT : PROFILE_TYPE_PRELOGON);
}

} // namespace

Result CKordaneImporter::Import(const std::string& file, Profile* record) const
{
    const IniReader ini(file);
    return IsKordaneProfileFile(ini) ? GetFromFile(ini, record) : RESULT_FAILED;
}

bool CKordaneImporter::IsKordaneProfileFile(const IniReader& file)
{
    return std::ranges::all_of(kRecognitionKeys, [&](const char* key) { return HasKey(file, kSection, key); });
}

bool CKordaneImporter::HasKey(const IniReader& file, const char* section, const char* key)
{
    constexpr char kMissing[] = "NO Kordane/Pelorin Profile";
    return file.ReadText(section, key, kMissing, kValueSize) != kMissing;
}

Result CKordaneImporter::GetFromFile(const IniReader& file, Profile* record) const
{
    LogAfterBlank(m_pLog, "\t** CKordaneImporter::GetFromFile() started!");
    const std::string name = Text(file, "Name");
    SetField(record->Name, name);
    Log(m_pLog, "\t\t Converting profile:  %s", record->Name);
    SetField(record->Description, Text(file, "Description"));

    const std::string storedPassword = file.ReadText(kSection, "Password", "", kPasswordValueSize);
    const std::string nameAndPassword = Unscrambled(storedPassword);
    SetField(record->Password, From(nameAndPassword, name.size()));
    if (!nameAndPassword.starts_with(name))
    {
        Log(m_pLog, "\t\t This profile is CORRUPTED because profile name in the encrypted password does not match "
                    "the profile name.");
        return RESULT_INVALID_PROFILE;
    }

    const std::string importable = Unscrambled(Text(file, "Importable"));
    record->Importable = !importable.empty() && From(importable, kImportablePrefixLength) == name;
    SetField(record->Ssid, Text(file, "Ssid", "101"));
    record->Stealth = Number(file, "Stealth");
    record->OpMode = Translated(file, "OpMode", kOpModes);
    record->WepAlgorithm = Translated(file, "WepAlgorithm", kCiphers);
    record->AuthMode = Translated(file, "AuthMode", kAuthModes);
    record->UserAlgorithm = Number(file, "UserAlgorithm") == 1 ? KEY_FORM_PASSPHRASE : KEY_FORM_HEX;
    if (!ReadWepKeys(file, storedPassword, name, record))
        return RESULT_INVALID_PROFILE;
    record->DefaultWep = LOWORD(Number(file, "DefaultWep"));
    record->Dot1xEnabled = Number(file, "Dot1xEnabled");

    if (const Result result = ReadDot1xSettings(file, storedPassword, name, record, true); result != RESULT_OK)
        return result;
    ReadNetworkSettings(file, *record);
    record->ProfileType = ReadProfileType(file);

    LogAfterBlank(m_pLog, "\t\t ***** Result:  SUCCESS *****");
    LogBeforeBlank(m_pLog, "\t** CKordaneImporter::GetFromFile() stopped!");
    return RESULT_OK;
}

bool CKordaneImporter::ReadWepKeys(const IniReader& file, const std::string& storedPassword, const std::string& name,
                                   Profile* record) const
{
    const bool entered = record->UserAlgorithm == KEY_FORM_PASSPHRASE;
    for (size_t i = 0; i < kWepKeyCount; ++i)
    {
        const std::string number = std::to_string(i + 1);
        const BoundValue key = ReadBoundValue(file, ("Wep" + number).c_str(), storedPassword, name, *record);
        SetField(WepKeys(*record)[i], key.hex);
        if (entered)
            SetField(WepPassphrases(*record)[i], key.Characters());
        if (key.belongsToProfile)
            continue;

        if (entered)
        {
            Log(m_pLog,
                "\t\t This profile is CORRUPTED because error occurs while converting WEP key to passphrase %s.",
                i == 0 ? "" : number.c_str());
        }
        else
        {
            Log(m_pLog, "\t\t This profile is CORRUPTED because error occurs while decrypting WEP key %s.",
                number.c_str());
        }
        return false;
    }
    return true;
}

Result CKordaneImporter::ReadDot1xSettings(const IniReader& file, const std::string& storedPassword,
                                           const std::string& name, Profile* record, bool checkBinding)
{
    record->CiscoFeatures = 0;
    for (const auto& [key, bits] : kFeatureKeys)
    {
        if (Number(file, key) != 0)
            record->CiscoFeatures |= bits;
    }
    ReadIfAtMost(file, "Dot1xPromptPasswordMode", kHighestPasswordMode, record->Dot1xPasswordMode);
    ReadIfAtMost(file, "Dot1xAlgorithm", DOT1X_OUTER_B, record->Dot1xAlgorithm);

    const uint32_t method = record->Dot1xAlgorithm;
    if (method != DOT1X_NONE)
    {
        SetField(record->Dot1xUsername, Text(file, "Dot1xUsername"));
        SetField(record->Domain, Text(file, "Dot1xDomain"));
    }

    const bool hasInnerMethod = method == DOT1X_OUTER_A || method == DOT1X_OUTER_B;
    if (hasInnerMethod)
    {
        ReadIfAtMost(file, "Dot1xTunAlgorithm", INNER_CERTIFICATE, record->Dot1xTunAlgorithm);
        SetField(record->Dot1xRoamingUsername, Text(file, "Dot1xRoamingUsername"));
    }

    const bool hasPassword = hasInnerMethod ? record->Dot1xTunAlgorithm != INNER_CERTIFICATE
                                            : method == DOT1X_CHALLENGE || method == DOT1X_PASSWORD;
    if (hasPassword && ReadDot1xPassword(file, storedPassword, name, record, checkBinding) != RESULT_OK)
        return RESULT_INVALID_PROFILE;
    if (hasInnerMethod || method == DOT1X_CERTIFICATE)
        ReadCertificateSettings(file, *record);
    if (record->AuthMode == AUTH_MODE_WPA_PSK && !ReadPreSharedKey(file, storedPassword, name, *record) && checkBinding)
        return RESULT_INVALID_PROFILE;
    return RESULT_OK;
}

Result CKordaneImporter::ReadDot1xPassword(const IniReader& file, const std::string& storedPassword,
                                           const std::string& name, Profile* record, bool checkBinding)
{
    const BoundValue password =
        ReadBoundValue(file, "Dot1xPassword", storedPassword, name, *record, kDot1xPasswordValueSize);
    SetField(record->Dot1xPassword, password.Characters());
    return password.belongsToProfile || !checkBinding ? RESULT_OK : RESULT_INVALID_PROFILE;
}

bool CKordaneImporter::NeedsWepKeys(const Profile& record)
{
    return WepKeysInUse(record, record.WepAlgorithm != CIPHER_NONE);
}

void CKordaneImporter::CleanUpProfile(Profile* record)
{
    if (!NeedsWepKeys(*record))
    {
        for (const std::span<char> entered : WepPassphrases(*record))
            std::ranges::fill(entered.first(sizeof(record->Wep1) - 1), '\0');
    }
    ClearUnusedSecurityFields(*record, NeedsWepKeys(*record));
}

bool CKordaneImporter::IsPskValid(const Profile& record)
{
    return ::IsPskValid(record);
}

bool CKordaneImporter::IsWepKeyValid(const Profile& record)
{
    return ::IsWepKeyValid(record);
}

std::vector<uint8_t> HexStringToBytes(std::string_view text)
{
    return HexToBinary(text);
}

std::string BytesToHexString(std::span<const uint8_t> bytes)
{
    std::string text = BinaryToHexString(bytes);
    CharLowerA(text.data());
    return text;
}
