#include "frame/Libraries.h"

#include "frame/ProductNames.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include <algorithm>

namespace
{

struct CommonLibrary
{
    int mask;
    const char* file;
};

constexpr CommonLibrary kCommonLibraries[] = {
    {LIBRARY_CRYPTO, kCryptoLibrary},
    {LIBRARY_REGISTRY | LIBRARY_EVENT_TRACE, "HiveKit.dll"},
    {LIBRARY_EVENT_TRACE, "DiagLog.dll"},
    {LIBRARY_RESOURCES, "Lumiskin.dll"},
};

// The libraries of the bin folder that are bound on first use or looked up by the profile converter.
constexpr const char* kBinLibraries[] = {"PeerLink.dll", "RecVault.dll", "UserCfg.dll", "WlanStore.dll"};

std::string CommonLibraryFolder()
{
    return JoinPath(ShellFolder(CSIDL_PROGRAM_FILES_COMMON), kCommonLibraryFolder);
}

std::string DllDirectory()
{
    char folder[MAX_PATH] = {};
    const DWORD length = GetDllDirectoryA(sizeof(folder), folder);
    return length < sizeof(folder) ? std::string(folder, length) : std::string();
}

std::string FolderOfLibrary(const char* file)
{
    const auto isNamed = [&](const char* name) { return EqualsIgnoreCase(name, file); };
    if (std::ranges::any_of(kCommonLibraries, isNamed, &CommonLibrary::file))
        return CommonLibraryFolder();
    if (std::ranges::any_of(kBinLibraries, isNamed))
        return DllDirectory();
    return SystemFolder();
}

} // namespace

void PreloadLibraries(int mask)
{
    const std::string folder = CommonLibraryFolder();
    for (const CommonLibrary& library : kCommonLibraries)
    {
        const std::string path = JoinPath(folder, library.file);
        if ((mask & library.mask) != 0)
            LoadLibraryByFullPath(path);
    }
}

void UnloadLibraries(int mask)
{
    for (const CommonLibrary& library : kCommonLibraries)
    {
        if ((mask & library.mask) != 0)
            UniqueModule(GetModuleHandleA(library.file)).Reset();
    }
}

void SetDllDirectoryFromBinDir()
{
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kProductKey, KEY_READ);
    SetDllDirectoryA(key.ReadText(kZelvanBinDirValue, MAX_PATH - 1).value_or("").c_str());
}

void SetDllDirectoryToCommonFolder()
{
    const std::string folder = CommonLibraryFolder();
    if (PathFits(folder))
        SetDllDirectoryA(folder.c_str());
}

HMODULE FindOrLoadLibrary(const char* file)
{
    if (const HMODULE loaded = GetModuleHandleA(file))
        return loaded;
    return LoadLibraryByFullPath(JoinPath(FolderOfLibrary(file), file));
}
