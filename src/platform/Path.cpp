#include "platform/Path.h"

#include "platform/Text.h"

#include <userenv.h>

std::string JoinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return {};
    std::string path(folder);
    if (FindLastChar(folder, '\\') != folder.size() - 1)
        path += '\\';
    while (name.starts_with('\\'))
        name.remove_prefix(1);
    return path.append(name);
}

std::string ParentPath(std::string_view path)
{
    const size_t separator = FindLastChar(path, '\\');
    return std::string(path.substr(0, separator == std::string_view::npos ? 0 : separator));
}

std::string LeafName(std::string_view path)
{
    const size_t separator = FindLastChar(path, '\\');
    return std::string(path.substr(separator == std::string_view::npos ? 0 : separator + 1));
}

bool PathFits(std::string_view path)
{
    return !path.empty() && path.size() < MAX_PATH;
}

std::string ShellFolder(int csidl, HANDLE token)
{
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, csidl, token, SHGFP_TYPE_CURRENT, path) != S_OK)
        return {};
    return std::string(FieldText(path));
}

std::string CommonAppDataFolder()
{
    return ShellFolder(CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE);
}

std::string ProgramFilesFolder()
{
    return ShellFolder(CSIDL_PROGRAM_FILES | CSIDL_FLAG_CREATE);
}

std::string ProfilesFolder()
{
    char path[MAX_PATH] = {};
    DWORD size = sizeof(path);
    return GetProfilesDirectoryA(path, &size) ? std::string(FieldText(path)) : std::string();
}
