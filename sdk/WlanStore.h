// WlanStore.dll, the profile manager library. Results are those of frame/ResultCodes.h.
//
// The order of calls: CreateProfileMgr; per batch PmOpenSession, reads or writes, PmCloseSession; DestroyProfileMgr.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct _ORVIK_WLAN_PROFILE_V120;
struct PROFILE_NAME_LIST;

// Says how large the caller's buffer is.
struct API_BUFFER_INFO
{
    uint32_t Version;
    uint32_t Size;
};
constexpr uint32_t API_VERSION = 120;

// The size that asks the library for a buffer of its own: a 32-bit count followed by that many items. It goes back
// through PmFreeBuffer.
constexpr uint32_t API_LIBRARY_BUFFER = 4;

constexpr uint32_t PM_SCOPE_USER = 0x01;
constexpr uint32_t PM_SCOPE_ADMINISTRATOR = 0x10;

constexpr uint32_t PM_LIST_USER = 1;
constexpr uint32_t PM_LIST_PERSISTENT = 2;
constexpr uint32_t PM_LIST_PRELOGON = 4;

// An item of PmGetExcludedSsids. A name of 32 bytes has no terminator.
struct PM_SSID
{
    char Ssid[32];
};

// One protected access credential.
class CPacData
{
public:
    CPacData() = default;
    CPacData(const CPacData&) = default;
    CPacData& operator=(const CPacData&) = default;
    ~CPacData();

    bool operator==(const CPacData&) const = default;

    uint32_t CredLifeTime = 0;
    uint8_t PacSpare1[33] = {};
    uint8_t PacKey[35] = {};
    uint32_t PacKeyLength = 0;
    uint8_t PacOpaque[1028] = {};
    uint32_t PacOpaqueLength = 0;
    uint8_t Aid[20] = {};
    uint32_t AidLength = 0;
    char AidInfo[68] = {};
    uint32_t AidInfoLength = 0;
    char Iid[132] = {};
    uint32_t IidLength = 0;
    uint32_t PacSpare2 = 0;
};
static_assert(sizeof(CPacData) == 1344);
static_assert(offsetof(CPacData, PacKey) == 37 && offsetof(CPacData, PacOpaque) == 76);
static_assert(offsetof(CPacData, Aid) == 1108 && offsetof(CPacData, AidInfo) == 1132);
static_assert(offsetof(CPacData, Iid) == 1204);

class CProfileNameArray
{
public:
    CProfileNameArray();
    virtual ~CProfileNameArray();
};

// The parser of Windows WLAN profile XML.
class CMsProfileXml
{
public:
    CMsProfileXml();
    CMsProfileXml(const CMsProfileXml&) = delete;
    CMsProfileXml& operator=(const CMsProfileXml&) = delete;
    ~CMsProfileXml();

    bool Initialize();

    // Fills record and hands out the hex texts of the two IHV sections, null for one that is absent. The texts
    // belong to the parser and are valid until its next call.
    bool GetMsProfile(const wchar_t* xml, _ORVIK_WLAN_PROFILE_V120* record, const char** connection,
                      uint32_t* connectionLength, const char** security, uint32_t* securityLength);

private:
    struct State;
    State* m_state;
};

extern "C"
{
    // Bound by name, at every call.

    // A null user is the running one; a null interface selects the station store.
    uint32_t CreateProfileMgr(const char* user, const GUID* cpInterface);
    void DestroyProfileMgr();
    uint32_t WifiSetProfile(_ORVIK_WLAN_PROFILE_V120* record, uint32_t flag);
    uint32_t PMSaveLastAppliedProfile(_ORVIK_WLAN_PROFILE_V120* record);
    uint32_t SavePreferredProfileList(const PROFILE_NAME_LIST* list, uint32_t reserved, uint32_t type);
    uint32_t ImportItProfileDb(const char* exportedFile);
    uint32_t AddTSListEntry(const char* name);
    uint32_t WifiSetPac(const CPacData* pac);
    uint32_t AddToExcludeList(const char* ssid, uint32_t count);
    uint32_t BackUpProfileDataBase(const char* folder);
    uint32_t RestoreProfileDataBase(const char* folder);
    uint32_t RemoveProfileDataBase();

    // Bound by ordinal; see WlanStore.def.

    // Without a path the session is on the current manager's store.
    uint32_t PmOpenSession(const char* user, const char* sharedPath, const char* path, uint32_t scope,
                           uint32_t reserved);
    void PmCloseSession();
    uint32_t PmGetProfileCount(uint32_t* count, uint32_t scope);
    uint32_t PmGetProfile(const char* name, API_BUFFER_INFO* info, _ORVIK_WLAN_PROFILE_V120* record, uint32_t scope);
    uint32_t PmGetProfileNames(API_BUFFER_INFO* info, void** names, uint32_t scope);      // of PROFILE_NAME
    uint32_t PmGetPreferredList(API_BUFFER_INFO* info, void** summaries, uint32_t scope); // of PROFILE_INFO
    uint32_t PmGetTrustedServers(API_BUFFER_INFO* info, void** names);                    // of PROFILE_NAME
    uint32_t PmGetExcludedSsids(API_BUFFER_INFO* info, void** ssids, uint32_t scope);     // of PM_SSID
    uint32_t PmGetPacs(API_BUFFER_INFO* info, void** pacs, uint32_t scope);               // of CPacData
    void PmFreeBuffer(void* buffer);
}
