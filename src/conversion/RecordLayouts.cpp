// CChangeDbKey: a profile record between the 11.5 and the 12.0 layout.
#include "conversion/ChangeDbKey.h"

#include "security/SensitiveFieldsEncrypter.h"

namespace
{

bool IsEnciphered(const Profile115& record)
{
    return (record.ProfileApplyOptions & APPLY_SECRETS_ENCIPHERED) != 0;
}

// Every text but the secret fields and Reserved.
auto OpenTexts(Profile115& record)
{
    return std::to_array<std::span<char>>({
        record.Name,          record.Ssid,          record.MandatoryAp,     record.AuxText,
        record.Dot1xUsername, record.Domain,        record.Dot1xServerName, record.Dot1xRoamingUsername,
        record.Dot1xAltText1, record.Dot1xAltText2, record.Dot1xAltText3,   record.Dot1xTunnelText,
        record.Dot1xPacAid,   record.Dot1xPacIid,   record.Dot1xPacText,    record.StaticIp,
        record.SubnetMask,    record.GatewayIp,     record.PrimaryDns,      record.SecondaryDns,
        record.VpnClient,     record.VpnProfile,    record.Description,     record.ChannelList,
        record.IhvConnText,
    });
}

// A text that fills its field stays whole.
void ClearAfterText(std::span<char> field)
{
    std::ranges::fill(field.subspan(FieldText(field).size()), '\0');
}

// The fields that both layouts have, without whatever lies in the gaps and after the texts.
void CopyCommonFields(Profile115& target, const Profile115& source)
{
    target = source;
    Wipe(target.Gap1);
    Wipe(target.Gap2);
    Wipe(target.Gap3);
    Wipe(target.Gap4);
    std::ranges::for_each(OpenTexts(target), ClearAfterText);

    // A ciphertext may hold zero bytes, and its key text begins at the second byte of Reserved.
    if (!IsEnciphered(target))
    {
        std::ranges::for_each(SecretFields(target), ClearAfterText);
        ClearAfterText(target.Reserved);
    }
}

} // namespace

void CChangeDbKey::UpgradeProfileRecord(Profile* target, const Profile115* source)
{
    if (!target || !source)
        return;
    CopyCommonFields(*target, *source);
    if (SecretKeyText(*target).empty())
        target->ProfileApplyOptions &= ~APPLY_SECRETS_ENCIPHERED;
    else
        CSensitiveFieldsEncrypter::DecryptProfile2(target);
}

void CChangeDbKey::DowngradeProfileRecord(Profile115* target, const Profile* source)
{
    if (target && source)
        CopyCommonFields(*target, *source);
}
