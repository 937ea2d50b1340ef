#include "frame/Libraries.h"

#include "frame/ProductNames.h"
#include "platform/Path.h"
#include "platform/Registry.h"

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

std::string CommonLibraryFolder()
{
    return JoinPath(ShellFolder(CSIDL_PROGRAM_FILES_COMMON), kCommonLibraryFolder);
}

} // namespace

void PreloadLibraries(int mask)
{
    const std::string folder = CommonLibraryFolder();
    for (const CommonLibrary& library : kCommonLibraries)
    {
        const std::string path = JoinPath(folder, library.file);
        if ((mask & library.mask) != 0 && PathFits(path))
            LoadLibraryA(path.c_str());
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
