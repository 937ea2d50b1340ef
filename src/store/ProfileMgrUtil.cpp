#include "store/ProfileMgrUtil.h"

#include "frame/FixedValues.h"
#include "platform/File.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "store/KeyForms.h"
#include "store/UserDataBlob.h"

#include <cstring>

namespace
{

// How a field is carried.
constexpr int SECRET = 0x1;     // left out of a security blob without secrets
constexpr int WHOLE_TEXT = 0x2; // a text whose bytes after the terminator go along
constexpr int OUT_ONLY = 0x4;   // never into the record

// Where one field of the record lies in a block.
struct Slot
{
    size_t offset;
    std::span<uint8_t> (*field)(Profile&);
    bool isText;
    int flags;
    uint32_t largest; // for a length, the width of its value; else 0
};

template <auto Member>
constexpr Slot At(size_t offset, int flags = 0, uint32_t largest = 0)
{
    using Field = std::remove_reference_t<decltype(std::declval<Profile&>().*Member)>;
    return {offset, [](Profile& record) { return BytesOf(record.*Member); },
            std::is_same_v<std::remove_extent_t<Field>, char>, flags, largest};
}

constexpr uint32_t kCertWidth = sizeof(Profile::Dot1xClientCert);
constexpr uint32_t kAidWidth = sizeof(Profile::Dot1xPacAidBinary);

// CP_PROFILE_RECORD.

constexpr Slot kCpCommon[] = {
    At<&Profile::HeaderValue>(0),     At<&Profile::Name>(8, OUT_ONLY),
    At<&Profile::Ssid>(72, OUT_ONLY), At<&Profile::MandatoryAp>(105, WHOLE_TEXT),
    At<&Profile::IhvConnWord>(126),   At<&Profile::ProfileApplyOptions>(128),
    At<&Profile::IhvConnText>(132),   At<&Profile::CiscoFeatures>(392),
};
constexpr Slot kCpType[] = {At<&Profile::ProfileType>(4)};
constexpr Slot kCpSsid[] = {At<&Profile::Ssid>(72)};
constexpr Slot kCpTail[] = {
    At<&Profile::IhvConnValue1>(396),
    At<&Profile::IhvConnValue2>(400),
    At<&Profile::IhvConnValue3>(404),
    At<&Profile::DhcpEnabled>(408),
};

// SECURITY_BLOB: the fixed part, then the groups that share the regions from 352 and from 956 on.

constexpr Slot kBlobFixed[] = {
    At<&Profile::Name>(0),
    At<&Profile::ProfileType>(64),
    At<&Profile::ProfileApplyOptions>(68),
    At<&Profile::Dot1xCredMode>(72),
    At<&Profile::Dot1xChallengeType>(76),
    At<&Profile::Dot1xPasswordMode>(80),
    At<&Profile::Dot1xUsername>(92, SECRET),
    At<&Profile::Dot1xPassword>(152, SECRET),
    At<&Profile::Dot1xServerName>(252),
    At<&Profile::Dot1xSubDomainAllowed>(316),
    At<&Profile::Domain>(320),
    At<&Profile::CiscoFeatures>(340),
    At<&Profile::AuthMode>(344),
    At<&Profile::WepAlgorithm>(348),
};
constexpr Slot kBlobMethod[] = {
    At<&Profile::Dot1xEnabled>(84),
    At<&Profile::Dot1xAlgorithm>(88),
};
constexpr Slot kBlobPsk[] = {
    At<&Profile::PskUserAlgorithm>(352, SECRET),
    At<&Profile::Psk>(356, SECRET | WHOLE_TEXT),
    At<&Profile::PskPassphrase>(656, SECRET | WHOLE_TEXT),
};
constexpr Slot kBlobWep[] = {
    At<&Profile::DefaultWep>(352, SECRET),        At<&Profile::WepKeyExtra>(354, SECRET | WHOLE_TEXT),
    At<&Profile::UserAlgorithm>(384, SECRET),     At<&Profile::Wep1>(388, SECRET | WHOLE_TEXT),
    At<&Profile::Wep2>(415, SECRET | WHOLE_TEXT), At<&Profile::Wep3>(442, SECRET | WHOLE_TEXT),
    At<&Profile::Wep4>(469, SECRET | WHOLE_TEXT),
};
constexpr Slot kBlobInnerMethod[] = {
    At<&Profile::Dot1xTunAlgorithm>(352),
    At<&Profile::Dot1xRoamingUsername>(356, SECRET),
};
constexpr Slot kBlobTunnel[] = {
    At<&Profile::Dot1xTunnelText>(352, SECRET),
    At<&Profile::Dot1xRoamingUsername>(608, SECRET),
};
constexpr Slot kBlobPac[] = {
    At<&Profile::Dot1xPacAid>(352, SECRET),
    At<&Profile::Dot1xPacIid>(417, SECRET),
    At<&Profile::Dot1xPacAidBinary>(546, SECRET),
    At<&Profile::Dot1xPacAidBinaryLength>(564, SECRET, kAidWidth),
    At<&Profile::Dot1xAutoProv>(568),
    At<&Profile::Dot1xPacValue1>(572),
    At<&Profile::Dot1xTunAlgorithm>(576),
    At<&Profile::Dot1xPacValue2>(580),
    At<&Profile::Dot1xPacText>(584, SECRET),
    At<&Profile::Dot1xPacValue3>(648),
    At<&Profile::Dot1xPacValue4>(652),
    At<&Profile::Dot1xRoamingUsername>(656, SECRET),
};

// The last region is laid out alike in both blocks; these offsets count from its start.
constexpr size_t kBlobCertificateRegion = 956;
constexpr size_t kBlockCertificateRegion = 632;

constexpr Slot kAltCredentials[] = {
    At<&Profile::Dot1xAltText1>(0, SECRET),   At<&Profile::Dot1xAltText2>(32, SECRET),
    At<&Profile::Dot1xAltCert>(288, SECRET),  At<&Profile::Dot1xAltCertLength>(348, SECRET, kCertWidth),
    At<&Profile::Dot1xAltText3>(352, SECRET),
};
constexpr Slot kCertificates[] = {
    At<&Profile::Dot1xClientCert>(0, SECRET),
    At<&Profile::Dot1xClientCertLength>(60, SECRET, kCertWidth),
    At<&Profile::Dot1xCACert>(64, SECRET),
    At<&Profile::Dot1xCACertLength>(124, SECRET, kCertWidth),
    At<&Profile::Dot1xIntermCertAllowed>(128, SECRET),
};

// DOT1X_CREDENTIAL_BLOCK: the fixed part, then the groups that share the region from 288 on.

constexpr Slot kBlockFixed[] = {
    At<&Profile::Dot1xAlgorithm>(0, OUT_ONLY),
    At<&Profile::Dot1xUsername>(4),
    At<&Profile::Dot1xPassword>(64),
    At<&Profile::Dot1xServerName>(164),
    At<&Profile::Domain>(228),
    At<&Profile::Dot1xCredMode>(248, OUT_ONLY),
};
constexpr Slot kBlockWep[] = {
    At<&Profile::DefaultWep>(288),       At<&Profile::WepKeyExtra>(290, WHOLE_TEXT),
    At<&Profile::Wep1>(317, WHOLE_TEXT), At<&Profile::Wep2>(344, WHOLE_TEXT),
    At<&Profile::Wep3>(371, WHOLE_TEXT), At<&Profile::Wep4>(398, WHOLE_TEXT),
};
constexpr Slot kBlockInnerMethod[] = {At<&Profile::Dot1xRoamingUsername>(288)};
constexpr Slot kBlockTunnel[] = {
    At<&Profile::Dot1xTunnelText>(288),
    At<&Profile::Dot1xRoamingUsername>(544),
};
constexpr Slot kBlockPac[] = {
    At<&Profile::Dot1xPacAid>(288),       At<&Profile::Dot1xPacIid>(353),
    At<&Profile::Dot1xPacAidBinary>(482), At<&Profile::Dot1xPacAidBinaryLength>(500, 0, kAidWidth),
    At<&Profile::Dot1xPacText>(504),      At<&Profile::Dot1xRoamingUsername>(568),
};

bool UsesWepKeys(const Profile& record)
{
    return record.WepAlgorithm >= CIPHER_WEP_64 && record.WepAlgorithm <= CIPHER_EXTENDED_WEP_128;
}

bool HasInnerMethod(const Profile& record)
{
    return record.Dot1xAlgorithm == DOT1X_OUTER_A || record.Dot1xAlgorithm == DOT1X_OUTER_B;
}

bool IsTunnelled(const Profile& record)
{
    return record.Dot1xAlgorithm == DOT1X_TUNNELLED_A || record.Dot1xAlgorithm == DOT1X_TUNNELLED_B;
}

bool UsesPac(const Profile& record)
{
    return record.Dot1xAlgorithm == DOT1X_PAC;
}

bool BlobHasCertificates(const Profile& record)
{
    return UsesCertificateGroup(record) || (record.ProfileApplyOptions & APPLY_NO_CERTIFICATES) == 0;
}

// Every group that applies is carried, in this order, even where two share their bytes.
struct Group
{
    bool (*applies)(const Profile&);
    std::span<const Slot> slots;
    size_t base = 0;
};

constexpr Group kBlobGroups[] = {
    {UsesPreSharedKey, kBlobPsk},
    {UsesWepKeys, kBlobWep},
    {HasInnerMethod, kBlobInnerMethod},
    {IsTunnelled, kBlobTunnel},
    {UsesPac, kBlobPac},
    {UsesAltCredentials, kAltCredentials, kBlobCertificateRegion},
    {BlobHasCertificates, kCertificates, kBlobCertificateRegion},
};

constexpr Group kBlockGroups[] = {
    {UsesWepKeys, kBlockWep},
    {HasInnerMethod, kBlockInnerMethod},
    {IsTunnelled, kBlockTunnel},
    {UsesPac, kBlockPac},
    {UsesAltCredentials, kAltCredentials, kBlockCertificateRegion},
    {UsesCertificateGroup, kCertificates, kBlockCertificateRegion},
};

void Carry(const Slot& slot, ByteView from, std::span<uint8_t> to)
{
    std::ranges::copy(from, to.begin());
    if (slot.isText)
    {
        to.back() = 0;
        if ((slot.flags & WHOLE_TEXT) == 0)
            std::fill(std::ranges::find(to, 0), to.end(), 0);
    }
    else if (slot.largest != 0)
    {
        uint32_t length = 0;
        std::memcpy(&length, to.data(), sizeof(length));
        length = std::min(length, slot.largest);
        std::memcpy(to.data(), &length, sizeof(length));
    }
}

void Read(std::span<const Slot> slots, ByteView block, Profile& record)
{
    for (const Slot& slot : slots)
    {
        const std::span<uint8_t> field = slot.field(record);
        if ((slot.flags & OUT_ONLY) == 0)
            Carry(slot, block.subspan(slot.offset, field.size()), field);
    }
}

void Write(std::span<const Slot> slots, const Profile& record, std::span<uint8_t> block, bool withSecrets = true)
{
    for (const Slot& slot : slots)
    {
        const ByteView field = slot.field(const_cast<Profile&>(record));
        if (withSecrets || (slot.flags & SECRET) == 0)
            Carry(slot, field, block.subspan(slot.offset, field.size()));
    }
}

void Read(std::span<const Group> groups, ByteView block, Profile& record)
{
    for (const Group& group : groups)
    {
        if (group.applies(record))
            Read(group.slots, block.subspan(group.base), record);
    }
}

void Write(std::span<const Group> groups, const Profile& record, std::span<uint8_t> block, bool withSecrets = true)
{
    for (const Group& group : groups)
    {
        if (group.applies(record))
            Write(group.slots, record, block.subspan(group.base), withSecrets);
    }
}

Result DecodeBlob(std::string_view hex, bool checkDigest, std::span<uint8_t> out)
{
    const std::optional<USER_DATA_BLOB> blob = DecryptUserData(hex);
    if (!blob || (checkDigest && !CheckUserDataDigest(*blob)))
        return RESULT_FAILED;
    if (blob->Data.size() > out.size())
        return RESULT_BUFFER_TOO_SMALL;
    std::ranges::copy(blob->Data, out.begin());
    return RESULT_OK;
}

} // namespace

Result CProfileMgrUtil::MapProfile2SecurityBlob(std::string_view hex, bool checkDigest, std::span<uint8_t> out)
{
    if (hex.empty() || !out.data())
        return RESULT_INVALID_PARAMETER;
    const auto decode = [&] {
        try
        {
            return DecodeBlob(hex, checkDigest, out);
        }
        catch (const std::bad_alloc&)
        {
            return RESULT_OUT_OF_MEMORY;
        }
    };
    return Guard(decode, [] { return RESULT_UNEXPECTED; });
}

void CProfileMgrUtil::MapCpRecordToProfile(const CP_PROFILE_RECORD& cp, Profile& record)
{
    const uint32_t ownType = record.ProfileType;
    Read(kCpCommon, cp, record);
    Read(kCpTail, cp, record);
    Read(kCpType, cp, record);
    if (IsCpProfile(record))
        record.ProfileType = ownType;
}

void CProfileMgrUtil::MapProfileToCpRecord(const Profile& record, CP_PROFILE_RECORD* cp)
{
    if (!cp)
        return;
    *cp = {};
    Write(kCpCommon, record, *cp);
    Write(kCpTail, record, *cp);
    if (!IsCpProfile(record))
        Write(kCpType, record, *cp);
}

void CProfileMgrUtil::MapCpRecordToProfile2(const CP_PROFILE_RECORD& cp, Profile& record)
{
    Read(kCpCommon, cp, record);
    Read(kCpType, cp, record);
    if (cp[kCpSsid->offset] != 0)
        Read(kCpSsid, cp, record);
}

void CProfileMgrUtil::MapProfileToCpRecord2(const Profile& record, CP_PROFILE_RECORD* cp)
{
    if (!cp)
        return;
    *cp = {};
    Write(kCpCommon, record, *cp);
    Write(kCpType, record, *cp);
}

void CProfileMgrUtil::MapSecurityBlob2Profile(const SECURITY_BLOB& blob, Profile& record)
{
    const uint32_t ownOptions = record.ProfileApplyOptions;
    Read(kBlobFixed, blob, record);
    Read(kBlobMethod, blob, record);
    record.ProfileApplyOptions |= ownOptions;
    Read(kBlobGroups, blob, record);
    if (UsesWepKeys(record) && record.UserAlgorithm == KEY_FORM_PASSPHRASE)
        DecodeWepKeys(record);
}

void CProfileMgrUtil::MapProfileToSecurityBlob(Profile& record, SECURITY_BLOB* blob, bool withSecrets)
{
    if (!blob)
        return;
    if (record.UserAlgorithm == KEY_FORM_PASSPHRASE)
        EncodeWepKeys(record);
    *blob = {};
    Write(kBlobFixed, record, *blob, withSecrets);
    if ((record.CiscoFeatures & FEATURE_CCKM) == 0)
        Write(kBlobMethod, record, *blob);
    Write(kBlobGroups, record, *blob, withSecrets);
}

void CProfileMgrUtil::MapCredentialBlockToProfile(const DOT1X_CREDENTIAL_BLOCK& block, Profile& record)
{
    Read(kBlockFixed, block, record);
    Read(kBlockGroups, block, record);
}

void CProfileMgrUtil::MapProfileToCredentialBlock(const Profile& record, DOT1X_CREDENTIAL_BLOCK* block)
{
    if (!block)
        return;
    *block = {};
    Write(kBlockFixed, record, *block);
    Write(kBlockGroups, record, *block);
}

void CProfileMgrUtil::EncodeWepKeys(Profile& record)
{
    EncodeWepKeysHex(record);
}

void CProfileMgrUtil::DecodeWepKeys(Profile& record)
{
    DecodeWepKeysHex(record);
}

bool CProfileMgrUtil::SecurityBlobRequired(const Profile& record)
{
    return IsCpProfile(record) || CiscoFeaturesRequireBlob(record);
}

bool CProfileMgrUtil::CiscoFeaturesRequireBlob(const Profile& record)
{
    return record.CiscoFeatures > FEATURE_BASIC_SET;
}

bool CProfileMgrUtil::MSMNodeRequired(const Profile& record)
{
    return !IsCpProfile(record);
}

bool CProfileMgrUtil::IsMSProfile(const Profile& record)
{
    return !IsCpProfile(record) && IsMSSecurityMode(record);
}

bool CProfileMgrUtil::IsMSSecurityMode(const Profile& record)
{
    return record.OpMode == OP_MODE_AD_HOC || record.AuthMode == AUTH_MODE_SHARED || UsesPreSharedKey(record) ||
           (record.AuthMode == AUTH_MODE_OPEN && record.Dot1xEnabled == 0) ||
           record.Dot1xAlgorithm == DOT1X_CERTIFICATE || record.Dot1xAlgorithm == DOT1X_OUTER_B;
}

bool CProfileMgrUtil::ConnDataRequired(const Profile& record)
{
    const bool hasOwnConnValue = record.IhvConnValue1 == 1 || record.IhvConnValue1 == 2;
    return ConnDataRequired2(record) || (record.OpMode != OP_MODE_AD_HOC && (hasOwnConnValue || IsCpProfile(record)));
}

bool CProfileMgrUtil::ConnDataRequired2(const Profile& record)
{
    constexpr uint32_t kFeatures = FEATURE_RADIO_MEASUREMENT | FEATURE_CONNECTION_OPTIONS;
    constexpr uint32_t kTypes = PROFILE_TYPE_ADMINISTRATOR | PROFILE_TYPE_PRELOGON | PROFILE_TYPE_PERSISTENT;
    return record.OpMode != OP_MODE_AD_HOC &&
           (record.IhvConnText[0] != '\0' || record.MandatoryAp[0] != '\0' || (record.CiscoFeatures & kFeatures) != 0 ||
            (record.ProfileType & kTypes) != 0);
}

bool CProfileMgrUtil::FileExists(const std::string& path, bool anyKind)
{
    return PathExists(path, anyKind);
}

bool IsCpProfile(const Profile& record)
{
    return (record.ProfileType & PROFILE_TYPE_CP) != 0;
}

bool UsesAltCredentials(const Profile& record)
{
    constexpr uint32_t kAltPasswordMode = 3;
    return record.Dot1xPasswordMode == kAltPasswordMode && UsesCertificateGroup(record);
}

bool UsesCertificateGroup(const Profile& record)
{
    return record.Dot1xAlgorithm == DOT1X_CERTIFICATE ||
           (record.Dot1xAlgorithm == DOT1X_OUTER_B && record.Dot1xTunAlgorithm == INNER_CERTIFICATE);
}

bool IsMethod2Or7OrInner6(const Profile& record)
{
    return record.Dot1xAlgorithm == DOT1X_PASSWORD || UsesPac(record) ||
           (record.Dot1xAlgorithm == DOT1X_OUTER_B && record.Dot1xTunAlgorithm == INNER_TOKEN);
}

bool IsMethod4Or6Or8(const Profile& record)
{
    return record.Dot1xAlgorithm == DOT1X_OUTER_A || IsTunnelled(record);
}

bool IsOtherDot1xMethod(const Profile& record)
{
    return HasDot1xMethod(record) && !IsMethod4Or6Or8(record);
}

bool HasDot1xMethod(const Profile& record)
{
    return record.Dot1xAlgorithm != DOT1X_NONE;
}

bool IsMethod7Inner6Value4(const Profile& record)
{
    return UsesPac(record) && record.Dot1xTunAlgorithm == INNER_TOKEN && record.Dot1xPacValue2 == 4;
}

bool IsXmlFileName(const char* name)
{
    char resource[MAX_PATH] = {};
    if (IS_INTRESOURCE(name))
    {
        LoadStringA(GetModuleHandleA(nullptr), LOWORD(name), resource, sizeof(resource));
        name = resource;
    }
    const size_t dot = FindLastChar(name, '.');
    return dot != std::string_view::npos && EqualsIgnoreCase(name + dot + 1, "xml");
}

std::string GetSystemVolumeSerialText()
{
    constexpr size_t kRootLength = 3;
    const std::string root = ShellFolder(CSIDL_WINDOWS | CSIDL_FLAG_CREATE).substr(0, kRootLength);
    return std::to_string(VolumeSerialOrFallback(root.c_str()));
}
