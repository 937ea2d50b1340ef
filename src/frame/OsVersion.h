// Which Windows this is.
#pragma once

#include <windows.h>

#include <cstdint>

// Each names one test; they do not combine.
enum OsVersionFlag : uint32_t
{
    OSV_WIN95 = 0x1,
    OSV_WIN98 = 0x2,
    OSV_WINME = 0x4,
    OSV_WIN98SE = 0x8,
    OSV_WINXP = 0x20,
    OSV_WIN2000 = 0x40,
    OSV_WINNT4 = 0x80,
    OSV_WIN2000_ALT = 0x100,
    OSV_NT = 0x200,
    OSV_9X = 0x400,
    OSV_WIN2003 = 0x800,
    OSV_NT6 = 0x1000,
    OSV_VISTA_X64 = 0x2000,
    OSV_VISTA_OR_LATER = 0x4000,
    OSV_VISTA_OR_LATER_X64 = 0x8000,
    OSV_WIN7 = 0x10000,
    OSV_WIN7_OR_LATER = 0x40000,
};

// Answers out. When Windows cannot answer, every flag tests false on the record.
OSVERSIONINFOA* GetOsVersionInfo(OSVERSIONINFOA* out);

// False for a value that is no OsVersionFlag.
bool IsOsVersion(const OSVERSIONINFOA* version, uint32_t flag);

// The same for the running system.
bool IsOsVersion(OsVersionFlag flag);

bool IsNativeSystem64Bit();

// No Windows that runs this program is one.
constexpr bool IsUnsupportedOs()
{
    return false;
}
