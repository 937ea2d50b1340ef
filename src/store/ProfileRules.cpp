#include "store/ProfileRules.h"

#include "frame/HexText.h"

namespace
{

constexpr size_t kLongestPskPassphrase = 63;
constexpr size_t kPskDigits = 64;
constexpr size_t kWep64KeyBytes = 5;
constexpr size_t kWep128KeyBytes = 13;

size_t WepKeyBytes(uint32_t cipher)
{
    if (cipher == CIPHER_WEP_64 || cipher == CIPHER_EXTENDED_WEP_64)
        return kWep64KeyBytes;
    if (cipher == CIPHER_WEP_128 || cipher == CIPHER_EXTENDED_WEP_128)
        return kWep128KeyBytes;
    return 0;
}

std::string_view DefaultKey(const Profile& record, const auto& keys)
{
    return record.DefaultWep >= 1 && record.DefaultWep <= keys.size() ? FieldText(keys[record.DefaultWep - 1]) : "";
}

bool IsHexOfLength(std::string_view text, size_t length)
{
    return text.size() == length && IsHexText(text);
}

bool SuitsAuthMode(const Profile& record)
{
    const uint32_t cipher = record.WepAlgorithm;
    const bool isExtended = cipher == CIPHER_EXTENDED_WEP_64 || cipher == CIPHER_EXTENDED_WEP_128;
    const bool suitsWpa = (cipher == CIPHER_WEP_64 || cipher == CIPHER_WPA) && record.Dot1xEnabled;
    switch (record.AuthMode)
    {
    case AUTH_MODE_OPEN:
    case AUTH_MODE_SHARED:
        return cipher != CIPHER_WPA && (!isExtended || record.CiscoFeatures != 0) &&
               (!record.Dot1xEnabled || record.Dot1xAlgorithm != DOT1X_NONE);
    case AUTH_MODE_WPA:
        return suitsWpa && record.Dot1xAlgorithm != DOT1X_NONE && record.Dot1xAlgorithm != DOT1X_CHALLENGE;
    case AUTH_MODE_WPA_PSK:
        return suitsWpa && IsPskValid(record);
    default:
        return false;
    }
}

} // namespace

bool WepKeysInUse(const Profile& record)
{
    return WepKeysInUse(record, record.WepAlgorithm > CIPHER_NONE);
}

bool WepKeysInUse(const Profile& record, bool hasCipher)
{
    if (record.AuthMode == AUTH_MODE_SHARED)
        return true;
    return hasCipher &&
           (!record.Dot1xEnabled || (record.Dot1xAlgorithm == DOT1X_CHALLENGE && record.AuthMode != AUTH_MODE_WPA_PSK));
}

bool IsPskValid(const Profile& record)
{
    if (record.AuthMode != AUTH_MODE_WPA_PSK)
        return true;
    if (record.PskUserAlgorithm == KEY_FORM_PASSPHRASE)
        return FieldText(record.PskPassphrase).size() <= kLongestPskPassphrase;
    return IsHexOfLength(FieldText(record.Psk), kPskDigits);
}

bool IsWepKeyValid(const Profile& record)
{
    if (record.WepAlgorithm == CIPHER_NONE)
        return true;
    const size_t bytes = WepKeyBytes(record.WepAlgorithm);
    if (record.UserAlgorithm == KEY_FORM_PASSPHRASE)
        return DefaultKey(record, WepPassphrases(record)).size() == bytes;
    return IsHexOfLength(DefaultKey(record, WepKeys(record)), 2 * bytes);
}

Result ValidateProfile(const Profile& record)
{
    if (!SuitsAuthMode(record))
        return RESULT_INVALID_PROFILE;
    return WepKeysInUse(record) && !IsWepKeyValid(record) ? RESULT_INVALID_WEP_KEY : RESULT_OK;
}

void ClearUnusedSecurityFields(Profile& record)
{
    ClearUnusedSecurityFields(record, WepKeysInUse(record));
}

void ClearUnusedSecurityFields(Profile& record, bool wepKeysInUse)
{
    if (!wepKeysInUse)
    {
        for (std::span<char> key : WepKeys(record))
            Wipe(key);
        record.DefaultWep = 0;
    }
    if (!record.Dot1xEnabled)
    {
        Wipe(record.Dot1xUsername);
        Wipe(record.Dot1xPassword);
        record.Dot1xAlgorithm = DOT1X_NONE;
        record.CiscoFeatures = 0;
    }
    if (record.AuthMode != AUTH_MODE_WPA_PSK)
    {
        record.PskUserAlgorithm = KEY_FORM_HEX;
        Wipe(record.Psk);
        Wipe(record.PskPassphrase);
    }
}
