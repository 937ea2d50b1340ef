// A profile record to and from the records that Windows WLAN profiles carry for the product.
#pragma once

#include "frame/ProfileRecord.h"
#include "frame/ResultCodes.h"

// Groups of fields overlap in these, so each is a block of bytes; the tables of ProfileMgrUtil.cpp are their layouts.
using CP_PROFILE_RECORD = std::array<uint8_t, 412>;       // the connection data
using SECURITY_BLOB = std::array<uint8_t, 1564>;          // the security data
using DOT1X_CREDENTIAL_BLOCK = std::array<uint8_t, 1240>; // the credentials alone

// A mapping into a record leaves the fields that it does not carry alone, and every text and length that it carries
// ends inside its field. A mapping out of a record zeroes its target first, and does nothing with a null one.
class CProfileMgrUtil
{
public:
    CProfileMgrUtil() = delete;
    virtual ~CProfileMgrUtil() = default;

    // Deciphers the text of a user-data blob into the start of out; the rest of out stays as it is.
    static Result MapProfile2SecurityBlob(std::string_view hex, bool checkDigest, std::span<uint8_t> out);

    // The type of a CP profile is not carried. Name and Ssid only go out of the record.
    static void MapCpRecordToProfile(const CP_PROFILE_RECORD& cp, Profile& record);
    static void MapProfileToCpRecord(const Profile& record, CP_PROFILE_RECORD* cp);

    // Without the fields of the 12.0 layout and DhcpEnabled, but with every type; an Ssid comes into the record too.
    static void MapCpRecordToProfile2(const CP_PROFILE_RECORD& cp, Profile& record);
    static void MapProfileToCpRecord2(const Profile& record, CP_PROFILE_RECORD* cp);

    // The blob's ProfileApplyOptions are added to the record's.
    static void MapSecurityBlob2Profile(const SECURITY_BLOB& blob, Profile& record);
    // Brings the record's stored WEP keys up to date with its entered ones first.
    static void MapProfileToSecurityBlob(Profile& record, SECURITY_BLOB* blob, bool withSecrets);

    // The record's own method selects the groups in both directions.
    static void MapCredentialBlockToProfile(const DOT1X_CREDENTIAL_BLOCK& block, Profile& record);
    static void MapProfileToCredentialBlock(const Profile& record, DOT1X_CREDENTIAL_BLOCK* block);

    static void EncodeWepKeys(Profile& record);
    static void DecodeWepKeys(Profile& record);

    // Which parts the Windows profile of a record needs.
    static bool SecurityBlobRequired(const Profile& record);
    static bool CiscoFeaturesRequireBlob(const Profile& record);
    static bool MSMNodeRequired(const Profile& record);
    static bool IsMSProfile(const Profile& record);
    static bool IsMSSecurityMode(const Profile& record);
    static bool ConnDataRequired(const Profile& record);
    // Without regard to IhvConnValue1 and to PROFILE_TYPE_CP.
    static bool ConnDataRequired2(const Profile& record);

    static bool FileExists(const std::string& path, bool anyKind);
};

bool IsCpProfile(const Profile& record);
bool UsesAltCredentials(const Profile& record);
bool UsesCertificateGroup(const Profile& record);
bool IsMethod2Or7OrInner6(const Profile& record);
bool IsMethod4Or6Or8(const Profile& record);
bool IsOtherDot1xMethod(const Profile& record);
bool HasDot1xMethod(const Profile& record);
bool IsMethod7Inner6Value4(const Profile& record);

// name is a text, or the MAKEINTRESOURCE number of one of the program's strings.
bool IsXmlFileName(const char* name);

// The serial number of the Windows drive in decimal, or Setting::FallbackVolumeSerial.
std::string GetSystemVolumeSerialText();
