#include "frame/ProfileRecord.h"

#include <cstring>

void InitProfileRecord(Profile* record)
{
    *record = {};
}

void InitProfileRecordV115(Profile115* record)
{
    *record = {};
}

std::array<std::span<char>, kSecretFieldCount> SecretFields(Profile115& record)
{
    return {record.Dot1xPassword,  record.Password,       record.PskPassphrase,  record.Psk,
            record.Wep1,           record.Wep2,           record.Wep3,           record.Wep4,
            record.WepPassphrase1, record.WepPassphrase2, record.WepPassphrase3, record.WepPassphrase4,
            record.WepKeyExtra};
}

bool UsesPreSharedKey(const Profile& record)
{
    return record.AuthMode == AUTH_MODE_WPA_PSK || record.AuthMode == AUTH_MODE_WPA2_PSK;
}

bool UsesDot1xMethod1OrTunnel2(const Profile& record)
{
    return record.Dot1xAlgorithm == DOT1X_CHALLENGE || record.Dot1xTunAlgorithm == INNER_PASSWORD;
}

PROFILE_INFO SummarizeProfile(const Profile& record)
{
    PROFILE_INFO info = {};
    SetField(info.Name, FieldText(record.Name));
    SetField(info.Ssid, FieldText(record.Ssid));
    SetField(info.MandatoryAp, FieldText(record.MandatoryAp));
    info.Stealth = record.Stealth;
    info.OpMode = record.OpMode;
    info.WepAlgorithm = record.WepAlgorithm;
    info.AuthMode = record.AuthMode;
    info.Dot1xAlgorithm = record.Dot1xAlgorithm;
    info.ProfileType = record.ProfileType;
    info.Dot1xEnabled = record.Dot1xEnabled;
    info.Dot1xPasswordMode = record.Dot1xPasswordMode;
    info.SummaryValue2 = record.SummaryValue2;
    info.SummaryValue1 = record.SummaryValue1;
    return info;
}

std::vector<std::string> NamesOf(const PROFILE_NAME_LIST* list)
{
    std::vector<std::string> names;
    if (list)
    {
        for (const PROFILE_NAME& entry : CountedItems<PROFILE_NAME>(list))
            names.emplace_back(FieldText(entry.Name));
    }
    return names;
}

ProfileNameList::ProfileNameList(const std::vector<std::string>& names)
    : m_block(sizeof(PROFILE_NAME_LIST) + names.size() * sizeof(PROFILE_NAME))
{
    const PROFILE_NAME_LIST head = {static_cast<uint32_t>(names.size())};
    std::memcpy(m_block.data(), &head, sizeof(head));
    for (size_t i = 0; i < names.size(); ++i)
        SetField(std::span(m_block).subspan(sizeof(head) + i * sizeof(PROFILE_NAME), sizeof(PROFILE_NAME)), names[i]);
}
