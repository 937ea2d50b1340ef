// Paths as text, and the folders that Windows names. Nothing here cuts a path: one that is too long is refused by
// the operations of File.h.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <string_view>

// folder and name with one backslash between them. An empty folder gives an empty path, so that a folder that could
// not be found never turns into a path relative to the current directory.
std::string JoinPath(std::string_view folder, std::string_view name);

template <class... More>
std::string JoinPath(std::string_view folder, std::string_view name, std::string_view next, const More&... more)
{
    return JoinPath(JoinPath(folder, name), next, more...);
}

// What stands before and after the last backslash. Without one the parent is empty and the leaf is the whole path.
std::string ParentPath(std::string_view path);
std::string LeafName(std::string_view path);

// Not empty, and short enough for a MAX_PATH buffer with its terminator.
bool PathFits(std::string_view path);

// Each is empty when Windows cannot answer.
std::string ShellFolder(int csidl, HANDLE token = nullptr);
std::string CommonAppDataFolder(); // created when missing
std::string ProgramFilesFolder();  // the same
std::string ProfilesFolder();
