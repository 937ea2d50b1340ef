#include "platform/Library.h"

#include "platform/Path.h"
#include "platform/Text.h"

namespace
{

// The folder of the library being loaded, the system folder and the DLL directory, for what it imports.
constexpr DWORD kOwnFolders =
    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS;

// Windows 5.2 has it only with a later update, and then also the search flags of LoadLibraryEx.
auto* FindSetDefaultDllDirectories()
{
    return FindExport<BOOL WINAPI(DWORD)>(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories");
}

bool IsFullPath(std::string_view path)
{
    if (path.starts_with("\\\\"))
        return true;
    const char drive = static_cast<char>(path.empty() ? 0 : path[0] | 0x20);
    return drive >= 'a' && drive <= 'z' && path.substr(1, 2) == ":\\";
}

} // namespace

void RestrictLibrarySearch()
{
    if (auto* const restrict = FindSetDefaultDllDirectories())
        restrict(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS);
    else
        SetDllDirectoryA("");
}

HMODULE LoadLibraryByFullPath(const std::string& path)
{
    if (!PathFits(path) || !IsFullPath(path))
    {
        SetLastError(ERROR_BAD_PATHNAME);
        return nullptr;
    }
    // Without the search flags, the altered order still puts the library's folder in place of the executable's.
    static const bool hasSearchFlags = FindSetDefaultDllDirectories() != nullptr;
    return LoadLibraryExA(path.c_str(), nullptr, hasSearchFlags ? kOwnFolders : LOAD_WITH_ALTERED_SEARCH_PATH);
}

std::string SystemFolder()
{
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, sizeof(folder));
    return length > 0 && length < sizeof(folder) ? std::string(folder, length) : std::string();
}
