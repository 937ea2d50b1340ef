#include "frame/FixedValues.h"

#include "frame/LogFile.h"
#include "platform/Registry.h"

#include <charconv>

namespace
{

constexpr char kHex[] = "0123456789ABCDEFabcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperAndDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kDomainCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-.";

template <const char* Alphabet, size_t Shortest, size_t Longest = Shortest>
bool IsMadeOf(std::string_view text)
{
    return text.size() >= Shortest && text.size() <= Longest &&
           text.find_first_not_of(Alphabet) == std::string_view::npos;
}

bool IsDbIdentifier(std::string_view text)
{
    return std::ranges::equal(text, std::string_view("xxxxxxxx_xxxx_xxxx_xxxx_xxxxxxxxxxxx"), [](char is, char form) {
        return form == 'x' ? IsMadeOf<kHex, 1>({&is, 1}) : is == form;
    });
}

std::optional<uint32_t> ParseDecimal(std::string_view text)
{
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    return error == std::errc() && end == text.end() ? std::optional(number) : std::nullopt;
}

bool IsDecimal(std::string_view text)
{
    return ParseDecimal(text).has_value();
}

struct SettingRule
{
    Setting setting;
    const char* name;
    const char* defaultValue;
    bool (*isWellFormed)(std::string_view);
};

constexpr SettingRule kRules[] = {
    {Setting::SidCacheKey, "SidCacheKey", "C47A19E2508BD63F7E21A94C0B58D3E6", IsMadeOf<kHex, 32>},
    {Setting::ImporterPassPhrase, "ImporterPassPhrase", "5be07d39f1c2a8e64b9053d7e1f8a26c0d4b7e93",
     IsMadeOf<kLowerHex, 40>},
    {Setting::SecureDbIdentifier, "SecureDbIdentifier", "3E7A90D2_B415_4F6E_9C08_D25E71A4B36F", IsDbIdentifier},
    {Setting::UserDataKey, "UserDataKey", "89EC5851E4D0FFBA24B55814E2B65083", IsMadeOf<kHex, 32>},
    {Setting::AdminStoreText, "AdminStoreText", "7C41E09B52DA", IsMadeOf<kHex, 12>},
    {Setting::SharedStoreText, "SharedStoreText", "61EB94DB8373", IsMadeOf<kHex, 12>},
    {Setting::UnknownUserText, "UnknownUserText", "5C5A0E37944E", IsMadeOf<kHex, 12>},
    {Setting::FallbackVolumeSerial, "FallbackVolumeSerial", "1592637084", IsDecimal},
    {Setting::FallbackProductId, "FallbackProductId", "ORVK7Q2M9X4T6B1N8C3W5ZD", IsMadeOf<kUpperAndDigits, 23>},
    {Setting::LegacyItPassword, "LegacyItPassword", "11E4476547B647E347DF470B472E470696", IsMadeOf<kUpperHex, 34>},
    {Setting::AkaRealmDomain, "AkaRealmDomain", "3gppnetwork.org", IsMadeOf<kDomainCharacters, 1, 200>},
};

std::optional<RegistryValue> ReadConfigured(const SettingRule& rule)
{
    return RegistryKey::Open(HKEY_LOCAL_MACHINE, kSettingsKey).Read(rule.name);
}

bool IsUsable(const SettingRule& rule, const RegistryValue& value)
{
    return value.type == REG_SZ && rule.isWellFormed(FieldText(value.data));
}

} // namespace

std::string ReadSetting(Setting setting)
{
    const SettingRule& rule = *std::ranges::find(kRules, setting, &SettingRule::setting);
    const std::optional<RegistryValue> value = ReadConfigured(rule);
    return std::string(value && IsUsable(rule, *value) ? FieldText(value->data) : rule.defaultValue);
}

void WarnOfMalformedSettings(CLogFile* log)
{
    for (const SettingRule& rule : kRules)
    {
        const std::optional<RegistryValue> value = ReadConfigured(rule);
        if (value && !IsUsable(rule, *value))
            Log(log, "\t<WARNING> The setting %s has the wrong form; its default is used.", rule.name);
    }
}

uint32_t VolumeSerialOrFallback(const char* root)
{
    DWORD serial = 0;
    if (GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        return serial;
    return ParseDecimal(ReadSetting(Setting::FallbackVolumeSerial)).value_or(0);
}
