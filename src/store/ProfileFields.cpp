#include "store/ProfileFields.h"

#include "frame/HexText.h"
#include "platform/File.h"

namespace
{

// The 9.0 product reads at most this much of a certificate hash, so a longer one is left out rather than cut.
constexpr size_t kLongestByteValue = 30;

template <auto Field>
std::string TextOf(const Profile& record)
{
    return std::string(FieldText(record.*Field).substr(0, sizeof(record.*Field) - 1));
}

template <auto Field>
bool SetNumber(Profile& record, const std::string& text)
{
    record.*Field = static_cast<std::remove_reference_t<decltype(record.*Field)>>(ParseInt32(text));
    return true;
}

template <auto Field>
constexpr ProfileField Text(const char* name)
{
    return {name, TextOf<Field>, [](Profile& record, const std::string& text) {
                SetField(record.*Field, text);
                return true;
            }};
}

template <auto Field>
constexpr ProfileField Flag(const char* name)
{
    return {name, [](const Profile& record) { return std::string(BoolToText(record.*Field)); }, SetNumber<Field>};
}

template <auto Field>
constexpr ProfileField Number(const char* name)
{
    return {name, [](const Profile& record) { return std::to_string(static_cast<int32_t>(record.*Field)); },
            SetNumber<Field>};
}

template <auto Bytes, auto Count>
constexpr ProfileField Hex(const char* name)
{
    return {name, [](const Profile& record) { return BinaryToHexString(FieldBytes(record.*Bytes, record.*Count)); },
            [](Profile& record, const std::string& text) {
                const std::vector<uint8_t> bytes = HexToBinary(text);
                if (bytes.size() > std::min(sizeof(record.*Bytes), kLongestByteValue))
                    return false;
                std::ranges::copy(bytes, record.*Bytes);
                return true;
            }};
}

template <auto Bytes, auto Count>
constexpr ProfileField Length(const char* name)
{
    return {name, [](const Profile& record) { return std::to_string(FieldBytes(record.*Bytes, record.*Count).size()); },
            [](Profile& record, const std::string& text) {
                record.*Count = std::min<uint32_t>(ParseInt32(text), sizeof(record.*Bytes));
                return true;
            }};
}

constexpr ProfileField kProfileFields[] = {
    Text<&Profile::Name>("Name"),
    Text<&Profile::Description>("Description"),
    Text<&Profile::Password>("Password"),
    Flag<&Profile::Importable>("Importable"),
    Text<&Profile::Ssid>("Ssid"),
    Flag<&Profile::Stealth>("Stealth"),
    Number<&Profile::OpMode>("OpMode"),
    Number<&Profile::WepAlgorithm>("WepAlgorithm"),
    Number<&Profile::AuthMode>("AuthMode"),
    Number<&Profile::CiscoFeatures>("CiscoFeatures"),
    Number<&Profile::UserAlgorithm>("UserAlgorithm"),
    Text<&Profile::Wep1>("Wep1"),
    Text<&Profile::Wep2>("Wep2"),
    Text<&Profile::Wep3>("Wep3"),
    Text<&Profile::Wep4>("Wep4"),
    Number<&Profile::DefaultWep>("DefaultWep"),
    Flag<&Profile::Dot1xEnabled>("Dot1xEnabled"),
    Number<&Profile::Dot1xAlgorithm>("Dot1xAlgorithm"),
    Text<&Profile::Dot1xUsername>("Dot1xUsername"),
    Text<&Profile::Dot1xPassword>("Dot1xPassword"),
    Text<&Profile::Dot1xPacAid>("Dot1xPacAid"),
    Text<&Profile::Dot1xPacIid>("Dot1xPacIid"),
    Hex<&Profile::Dot1xPacAidBinary, &Profile::Dot1xPacAidBinaryLength>("Dot1xPacAidBinary"),
    Length<&Profile::Dot1xPacAidBinary, &Profile::Dot1xPacAidBinaryLength>("Dot1xPacAidBinaryLength"),
    Flag<&Profile::Dot1xAutoProv>("Dot1xAutoProv"),
    Length<&Profile::Dot1xClientCert, &Profile::Dot1xClientCertLength>("Dot1xClientCertLength"),
    Hex<&Profile::Dot1xClientCert, &Profile::Dot1xClientCertLength>("Dot1xClientCert"),
    Length<&Profile::Dot1xCACert, &Profile::Dot1xCACertLength>("Dot1xCACertLength"),
    Hex<&Profile::Dot1xCACert, &Profile::Dot1xCACertLength>("Dot1xCACert"),
    Flag<&Profile::Dot1xIntermCertAllowed>("Dot1xIntermCertAllowed"),
    Text<&Profile::Dot1xServerName>("Dot1xServerName"),
    Flag<&Profile::Dot1xSubDomainAllowed>("Dot1xSubDomainAllowed"),
    Number<&Profile::Dot1xTunAlgorithm>("Dot1xTunAlgorithm"),
    Text<&Profile::Dot1xRoamingUsername>("Dot1xRoamingUsername"),
    Number<&Profile::PskUserAlgorithm>("PskUserAlgorithm"),
    Text<&Profile::Psk>("Psk"),
    Text<&Profile::MandatoryAp>("MandatoryAp"),
    Flag<&Profile::DhcpEnabled>("DhcpEnabled"),
    Text<&Profile::StaticIp>("StaticIp"),
    Text<&Profile::SubnetMask>("SubnetMask"),
    Text<&Profile::GatewayIp>("GatewayIp"),
    Flag<&Profile::AutoDnsEnabled>("AutoDnsEnabled"),
    Text<&Profile::PrimaryDns>("PrimaryDns"),
    Text<&Profile::SecondaryDns>("SecondaryDns"),
    Flag<&Profile::UseVpn>("UseVpn"),
    Text<&Profile::VpnClient>("VpnClient"),
    Text<&Profile::VpnProfile>("VpnProfile"),
    Text<&Profile::Domain>("Domain"),
    Number<&Profile::Dot1xCredMode>("Dot1xCredMode"),
    Number<&Profile::Dot1xChallengeType>("Dot1xChallengeType"),
    Number<&Profile::Dot1xPasswordMode>("Dot1xPasswordMode"),
    Number<&Profile::ProfileType>("ProfileType"),
};
static_assert(std::size(kProfileFields) == 52);

// clang-format off
constexpr const char* kDumpedFields[] = {
    "Name", "Description", "Importable", "Ssid", "Stealth", "OpMode", "WepAlgorithm", "AuthMode", "CiscoFeatures",
    "UserAlgorithm", "DefaultWep", "Dot1xEnabled", "Dot1xAlgorithm", "Dot1xUsername", "Dot1xClientCertLength",
    "Dot1xClientCert", "Dot1xCACertLength", "Dot1xCACert", "Dot1xIntermCertAllowed", "Dot1xServerName",
    "Dot1xSubDomainAllowed", "Dot1xTunAlgorithm", "Dot1xRoamingUsername", "PskUserAlgorithm", "MandatoryAp",
    "DhcpEnabled", "StaticIp", "SubnetMask", "GatewayIp", "AutoDnsEnabled", "PrimaryDns", "SecondaryDns", "UseVpn",
    "VpnClient", "VpnProfile", "Domain", "Dot1xCredMode",
};
// clang-format on

const ProfileField* FindField(std::string_view name)
{
    const auto* const field = std::ranges::find(kProfileFields, name, &ProfileField::name);
    return field != std::end(kProfileFields) ? field : nullptr;
}

} // namespace

std::span<const ProfileField> ProfileFields()
{
    return kProfileFields;
}

bool HaveSameFields(const Profile& first, const Profile& second)
{
    return std::ranges::all_of(kProfileFields,
                               [&](const ProfileField& field) { return field.text(first) == field.text(second); });
}

FieldOutcome SetProfileField(Profile& record, std::string_view name, const std::string& text)
{
    const ProfileField* const field = FindField(name);
    if (!field)
        return FieldOutcome::UnknownName;
    return field->set(record, text) ? FieldOutcome::Set : FieldOutcome::TooLong;
}

std::string ProfileName(const Profile& record)
{
    return TextOf<&Profile::Name>(record);
}

void DumpProfileRecord(const char* path, const Profile& record)
{
    std::string lines;
    for (const char* name : kDumpedFields)
        lines += Format("%s: %s\n", name, FindField(name)->text(record).c_str());
    lines.pop_back();
    static_cast<void>(WriteWholeFile(path, lines));
}
