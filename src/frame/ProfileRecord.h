// The record of one wireless profile, and the summaries and lists made from it. The layouts are shared byte for
// byte with the profile manager library and with the stored databases.
//
// A record that comes from outside may have a text without its terminator, or a length beyond its field. Read
// texts with FieldText and byte values with FieldBytes.
#pragma once

#include "platform/Text.h"

#include <array>
#include <cstddef>
#include <vector>

// Bits of ProfileType.
constexpr uint32_t PROFILE_TYPE_USER = 0x1;
constexpr uint32_t PROFILE_TYPE_PERSISTENT = 0x2;
constexpr uint32_t PROFILE_TYPE_PRELOGON = 0x4;
constexpr uint32_t PROFILE_TYPE_POSTLOGON = 0x8;
constexpr uint32_t PROFILE_TYPE_ADMINISTRATOR = 0x10;
constexpr uint32_t PROFILE_TYPE_CP = 0x100;

// Bits of ProfileApplyOptions.
constexpr uint32_t APPLY_SECRETS_ENCIPHERED = 0x2;
constexpr uint32_t APPLY_NO_CERTIFICATES = 0x20;
constexpr uint32_t APPLY_MIGRATED_DOT1X = 0x200;

// Bits of CiscoFeatures.
constexpr uint32_t FEATURE_BASIC_SET = 0x7F;
constexpr uint32_t FEATURE_ROGUE_AP = 0x4;
constexpr uint32_t FEATURE_CCKM = 0x80;
constexpr uint32_t FEATURE_RADIO_MEASUREMENT = 0x100;
constexpr uint32_t FEATURE_CONNECTION_OPTIONS = 0x400 | 0x800;

// The library owns the meaning of the following numbers; the names say how this program treats them.

// OpMode.
constexpr uint32_t OP_MODE_INFRASTRUCTURE = 1;
constexpr uint32_t OP_MODE_AD_HOC = 2;

// AuthMode.
constexpr uint32_t AUTH_MODE_OPEN = 1;
constexpr uint32_t AUTH_MODE_SHARED = 2;
constexpr uint32_t AUTH_MODE_WPA = 3;
constexpr uint32_t AUTH_MODE_WPA_PSK = 4;
constexpr uint32_t AUTH_MODE_WPA2_PSK = 6;
constexpr uint32_t AUTH_MODE_OTHER = 7;

// WepAlgorithm.
constexpr uint32_t CIPHER_NONE = 1;
constexpr uint32_t CIPHER_WEP_64 = 2;
constexpr uint32_t CIPHER_WEP_128 = 3;
constexpr uint32_t CIPHER_EXTENDED_WEP_64 = 4;
constexpr uint32_t CIPHER_EXTENDED_WEP_128 = 5;
constexpr uint32_t CIPHER_WPA = 6;
constexpr uint32_t CIPHER_OTHER = 7;

// Dot1xAlgorithm.
constexpr uint32_t DOT1X_NONE = 0;
constexpr uint32_t DOT1X_CHALLENGE = 1;
constexpr uint32_t DOT1X_PASSWORD = 2;
constexpr uint32_t DOT1X_CERTIFICATE = 3;
constexpr uint32_t DOT1X_OUTER_A = 4; // these two have an inner method, Dot1xTunAlgorithm
constexpr uint32_t DOT1X_OUTER_B = 5;
constexpr uint32_t DOT1X_TUNNELLED_A = 6;
constexpr uint32_t DOT1X_PAC = 7;
constexpr uint32_t DOT1X_TUNNELLED_B = 8;

// Dot1xTunAlgorithm.
constexpr uint32_t INNER_PASSWORD = 2;
constexpr uint32_t INNER_TOKEN = 6;
constexpr uint32_t INNER_CERTIFICATE = 7;

// UserAlgorithm and PskUserAlgorithm. With KEY_FORM_PASSPHRASE the stored key is the hex form of the entered one.
constexpr uint32_t KEY_FORM_HEX = 0;
constexpr uint32_t KEY_FORM_PASSPHRASE = 1;

constexpr size_t kSecretFieldCount = 13;
constexpr size_t kWepKeyCount = 4;

// The 11.5 layout. A new object holds the defaults.
struct _ORVIK_WLAN_PROFILE_V115
{
    bool operator==(const _ORVIK_WLAN_PROFILE_V115&) const = default;

    uint32_t HeaderValue = 0;
    char Name[64] = {};
    char Ssid[33] = {};
    char MandatoryAp[20] = {};
    char AuxText[20] = {};
    uint8_t Gap1[3] = {};
    uint32_t OpMode = OP_MODE_INFRASTRUCTURE;
    uint16_t IhvConnWord = 0;
    uint8_t Gap2[2] = {};
    uint32_t AuthMode = AUTH_MODE_OPEN;
    uint32_t CiscoFeatures = 0;
    uint32_t WepAlgorithm = CIPHER_NONE;
    uint16_t DefaultWep = 0;
    char WepKeyExtra[27] = {};
    uint8_t Gap3[3] = {};
    uint32_t AuxValue = 0;
    uint32_t ProfileType = PROFILE_TYPE_USER;
    uint32_t Dot1xCredMode = 0;
    uint32_t Dot1xChallengeType = 0;
    uint32_t Dot1xPasswordMode = 0;
    uint32_t Dot1xEnabled = 0;
    uint32_t Dot1xAlgorithm = 0;
    char Dot1xUsername[60] = {};
    char Dot1xPassword[100] = {};
    uint8_t Dot1xClientCert[60] = {};
    uint32_t Dot1xClientCertLength = 0;
    uint8_t Dot1xCACert[60] = {};
    uint32_t Dot1xCACertLength = 0;
    uint32_t Dot1xIntermCertAllowed = 0;
    char Dot1xServerName[64] = {};
    uint32_t Dot1xSubDomainAllowed = 0;
    uint32_t Dot1xTunAlgorithm = 0;
    char Dot1xRoamingUsername[64] = {};
    uint32_t PskUserAlgorithm = 0; // KEY_FORM_*
    char Psk[300] = {};
    char PskPassphrase[300] = {};
    char Dot1xAltText1[32] = {};
    char Dot1xAltText2[256] = {};
    uint8_t Dot1xAltCert[60] = {};
    uint32_t Dot1xAltCertLength = 0;
    char Dot1xAltText3[256] = {};
    char Dot1xTunnelText[256] = {};
    char Dot1xPacAid[65] = {};
    char Dot1xPacIid[129] = {};
    uint8_t Dot1xPacAidBinary[16] = {};
    uint8_t Gap4[2] = {};
    uint32_t Dot1xPacAidBinaryLength = 0;
    uint32_t Dot1xAutoProv = 0;
    uint32_t Dot1xPacValue1 = 0;
    uint32_t Dot1xPacValue2 = 0;
    char Dot1xPacText[64] = {};
    uint32_t Dot1xPacValue3 = 0;
    uint32_t Dot1xPacValue4 = 0;
    uint32_t DhcpEnabled = 1;
    char StaticIp[16] = {};
    char SubnetMask[16] = {};
    char GatewayIp[16] = {};
    uint32_t AutoDnsEnabled = 1;
    char PrimaryDns[16] = {};
    char SecondaryDns[16] = {};
    uint32_t UseVpn = 0;
    char VpnClient[64] = {};
    char VpnProfile[64] = {};
    uint32_t ProfileApplyOptions = 0;
    char Description[100] = {};
    char Password[100] = {};
    uint32_t Importable = 1;
    uint32_t Stealth = 0;
    uint32_t UserAlgorithm = 0; // KEY_FORM_*
    char Wep1[27] = {};
    char Wep2[27] = {};
    char Wep3[27] = {};
    char Wep4[27] = {};
    char WepPassphrase1[64] = {};
    char WepPassphrase2[64] = {};
    char WepPassphrase3[64] = {};
    char WepPassphrase4[64] = {};
    uint32_t RateCtrlEnabled = 1;
    uint32_t TxRate = 0;
    char ChannelList[50] = {};
    char Domain[20] = {};
    char Reserved[30] = {};                         // from its second character on, the key text of the secret fields
    uint32_t SecretLengths[kSecretFieldCount] = {}; // of the ciphertexts, in the order of SecretFields
    uint32_t SummaryValue1 = 1;
    uint32_t SummaryValue2 = 0;
    char IhvConnText[260] = {};
};
static_assert(sizeof(_ORVIK_WLAN_PROFILE_V115) == 3648);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, OpMode) == 144);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, AuthMode) == 152);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, AuxValue) == 196);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, Dot1xClientCert) == 384);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, Psk) == 656);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, Dot1xAltText1) == 1256);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, Dot1xPacAid) == 2120);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, Dot1xPacAidBinaryLength) == 2332);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, DhcpEnabled) == 2420);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, ProfileApplyOptions) == 2640);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, Wep1) == 2856);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, RateCtrlEnabled) == 3220);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, Reserved) == 3298);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, SecretLengths) == 3328);
static_assert(offsetof(_ORVIK_WLAN_PROFILE_V115, IhvConnText) == 3388);

// The 12.0 layout: three more fields at the end.
struct _ORVIK_WLAN_PROFILE_V120 : _ORVIK_WLAN_PROFILE_V115
{
    bool operator==(const _ORVIK_WLAN_PROFILE_V120&) const = default;

    uint32_t IhvConnValue1 = 3;
    uint32_t IhvConnValue2 = 0;
    uint32_t IhvConnValue3 = 0;
};
static_assert(sizeof(_ORVIK_WLAN_PROFILE_V120) == 3660);
static_assert(std::has_unique_object_representations_v<_ORVIK_WLAN_PROFILE_V120>, "every gap has a name");

using Profile = _ORVIK_WLAN_PROFILE_V120;
using Profile115 = _ORVIK_WLAN_PROFILE_V115;

// Back to the defaults.
void InitProfileRecord(Profile* record);
void InitProfileRecordV115(Profile115* record);

// The fields that hold ciphertext under APPLY_SECRETS_ENCIPHERED, each over its whole width.
std::array<std::span<char>, kSecretFieldCount> SecretFields(Profile115& record);

// Wep1 to Wep4, and WepPassphrase1 to WepPassphrase4, of a record that may be const.
auto WepKeys(auto& record)
{
    return std::array{std::span(record.Wep1), std::span(record.Wep2), std::span(record.Wep3), std::span(record.Wep4)};
}

auto WepPassphrases(auto& record)
{
    return std::array{std::span(record.WepPassphrase1), std::span(record.WepPassphrase2),
                      std::span(record.WepPassphrase3), std::span(record.WepPassphrase4)};
}

// The bytes in use of a value, never more than its field has.
inline std::span<const uint8_t> FieldBytes(std::span<const uint8_t> field, uint32_t length)
{
    return field.first(std::min<size_t>(length, field.size()));
}

bool UsesPreSharedKey(const Profile& record);
bool UsesDot1xMethod1OrTunnel2(const Profile& record);

struct PROFILE_INFO
{
    char Name[64];
    char Ssid[33];
    char MandatoryAp[20];
    uint8_t Gap[3];
    uint32_t Stealth;
    uint32_t OpMode;
    uint32_t WepAlgorithm;
    uint32_t AuthMode;
    uint32_t Dot1xAlgorithm;
    uint32_t ProfileType;
    uint32_t Dot1xEnabled;
    uint32_t Dot1xPasswordMode;
    uint32_t SummaryValue2;
    uint32_t SummaryValue1;
};
static_assert(sizeof(PROFILE_INFO) == 160 && offsetof(PROFILE_INFO, Stealth) == 120);

PROFILE_INFO SummarizeProfile(const Profile& record);

struct PROFILE_NAME
{
    char Name[64];
};

// The head of a block in which Count PROFILE_NAMEs follow it.
struct PROFILE_NAME_LIST
{
    uint32_t Count;
};

// The items of a block that begins with their 32-bit count.
template <class Item>
std::span<const Item> CountedItems(const void* block)
{
    const auto* const count = static_cast<const uint32_t*>(block);
    return {reinterpret_cast<const Item*>(count + 1), *count};
}

// None for a null list.
std::vector<std::string> NamesOf(const PROFILE_NAME_LIST* list);

// Owns a PROFILE_NAME_LIST block. Each name is cut to 63 characters.
class ProfileNameList
{
public:
    explicit ProfileNameList(const std::vector<std::string>& names);

    const PROFILE_NAME_LIST* Get() const { return reinterpret_cast<const PROFILE_NAME_LIST*>(m_block.data()); }

private:
    std::vector<char> m_block;
};
