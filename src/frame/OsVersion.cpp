#include "frame/OsVersion.h"

#include "platform/Library.h"

namespace
{

constexpr WORD kWin98Build = 1998;
constexpr WORD kWin98SeBuild = 2222;
constexpr DWORD kFirstWin7Build = 7000;

} // namespace

OSVERSIONINFOA* GetOsVersionInfo(OSVERSIONINFOA* out)
{
    *out = {};
    out->dwOSVersionInfoSize = sizeof(*out);
    GetVersionExA(out);
    return out;
}

bool IsOsVersion(const OSVERSIONINFOA* version, uint32_t flag)
{
    const bool nt = version->dwPlatformId == VER_PLATFORM_WIN32_NT;
    const bool win9x = version->dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    const DWORD major = version->dwMajorVersion;
    const DWORD minor = version->dwMinorVersion;
    const DWORD build = version->dwBuildNumber;

    switch (flag)
    {
    case OSV_WIN95:
        return win9x && (major < 4 || (major == 4 && minor == 0));
    case OSV_WIN98:
        return win9x && major >= 4 && minor == 10 && LOWORD(build) == kWin98Build;
    case OSV_WIN98SE:
        return win9x && major >= 4 && minor == 10 && LOWORD(build) == kWin98SeBuild;
    case OSV_WINME:
        return win9x && (major > 4 || (major == 4 && minor >= 90));
    case OSV_9X:
        return win9x;
    case OSV_NT:
        return nt;
    case OSV_WINNT4:
        return nt && major <= 4;
    case OSV_WIN2000:
    case OSV_WIN2000_ALT:
        return nt && major == 5 && minor == 0;
    case OSV_WINXP:
        return nt && major == 5 && (minor == 1 || minor == 2);
    case OSV_WIN2003:
        return nt && major == 5 && minor == 2;
    case OSV_NT6:
        return nt && major == 6;
    case OSV_VISTA_X64:
        return nt && major == 6 && minor == 0 && IsNativeSystem64Bit();
    case OSV_VISTA_OR_LATER:
        return nt && major >= 6;
    case OSV_VISTA_OR_LATER_X64:
        return nt && major >= 6 && IsNativeSystem64Bit();
    case OSV_WIN7:
        return major == 6 && minor == 1 && build >= kFirstWin7Build;
    case OSV_WIN7_OR_LATER:
        return major >= 6 && minor >= 1 && build >= kFirstWin7Build;
    default:
        return false;
    }
}

bool IsOsVersion(OsVersionFlag flag)
{
    OSVERSIONINFOA version;
    return IsOsVersion(GetOsVersionInfo(&version), flag);
}

bool IsNativeSystem64Bit()
{
    auto* const query = FindExport<decltype(GetSystemInfo)>(GetModuleHandleA("kernel32.dll"), "GetNativeSystemInfo");
    SYSTEM_INFO info = {};
    (query ? query : GetSystemInfo)(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}
