// Files and folders. Every change that the program makes to the file system goes through here, and two rules hold
// for all of them:
//
//  - A file is replaced whole. After a failure, or the end of the process, it is as it was.
//  - A path that MayChange refuses is left alone.
//
// After a failure GetLastError tells why.
#pragma once

#include "platform/Handle.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FolderEntry
{
    std::string name;
    DWORD attributes = 0;

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsLink() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
    bool IsDots() const { return name == "." || name == ".."; }
    bool IsSubfolder() const { return IsFolder() && !IsDots(); }
};

// An entry whose name must not be joined to a path: the ANSI code page cannot carry it exactly, or Windows would read
// the path as naming something else (a separator or ":" in it, a trailing dot or blank). In the ANSI form that the
// code page would give it, such a name can lead out of its folder or to another user's file.
struct UnnamedEntry
{
    std::wstring name;
    DWORD attributes = 0;

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // For the log, in a form that the code page carries.
    std::string Shown() const;
};

struct FolderListing
{
    std::vector<FolderEntry> entries;  // in the file system's order, "." and ".." included
    std::vector<UnnamedEntry> unnamed; // passed over; they keep their folder from being empty
    DWORD error = 0;                   // what ended the search; ERROR_NO_MORE_FILES when it ran to its end

    // A search that matches nothing does not start.
    bool Started() const { return !entries.empty() || !unnamed.empty(); }
    // No entry was missed: the search ran to its end, nothing matches, or there is no such folder.
    bool Complete() const;
};

// Users decide how many entries their folders hold, and must not decide how long the run takes. No real folder of the
// product or of the profiles comes near this.
constexpr size_t kMostFolderEntries = 100000;
// What a listing of a larger folder answers: ERROR_IMPLEMENTATION_LIMIT, which the toolchain's headers lack.
constexpr DWORD kErrorTooManyEntries = 1292;

// The entries that match pattern, with their names exactly as they are on disk. A folder with more than
// kMostFolderEntries, or one that MayChange would refuse for a link, is not listed: the search does not start, and
// error is kErrorTooManyEntries or ERROR_ACCESS_DENIED.
FolderListing ListFolder(const std::string& folder, std::string_view pattern = "*");

// Whether folder\entry\relative exists, for an entry that has no name to join.
bool ExistsBelow(const std::string& folder, const UnnamedEntry& entry, std::string_view relative);

// Whether the first entry that matches path exists and, unless anyKind, is no folder.
bool PathExists(const std::string& path, bool anyKind = true);

// Known not to exist. For a path that Windows does not let us examine, this and PathExists are both false.
bool IsMissing(const std::string& path);

// False for a path that does not fit MAX_PATH, and for one that leads through a link that a user may have planted:
// a reparse point below a user's profile folder, or at or below an "Orvik" or "WLANProfiles.sav" folder outside the
// program-files folder. The program runs elevated, so such a link would aim its reads, writes and deletes at any
// folder of the machine. Links higher up ("All Users", "Default User") are Windows' own.
//
// The check and the change are two steps: a link that is planted between them is not seen.
bool MayChange(const std::string& path);

// MayChange for a folder and for everything directly in it. Ask before a library is let into the folder.
bool MayChangeFolder(const std::string& folder);

// Opens an existing file, and keeps writers out for as long as the handle lives. A path that MayChange refuses is not
// read. In a user's folders a file with a second name is refused: through a hard link, a copy that we make would hand
// the user a file closed to them.
UniqueHandle OpenForReading(const std::string& path);

// Nothing when the file cannot be read to its end, or is far larger than any file of the product.
std::optional<std::string> ReadWholeFile(const std::string& path);
std::optional<std::string> ReadAll(HANDLE file);

bool WriteAll(HANDLE file, std::string_view bytes);

// The next content of a file, put together in a newly created sibling. The target is untouched until Commit
// succeeds; in every other case the sibling goes with this object. A file that is replaced keeps its access list, and
// its owner where Windows lets the administrator name it: the sibling would otherwise have what the folder hands down,
// which can open to users a file that an administrator had closed. A new file has the folder's.
class ReplacementFile
{
public:
    explicit ReplacementFile(const std::string& target, std::string_view content = {});
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // False when the sibling could not be written.
    explicit operator bool() const { return !m_sibling.empty(); }

    // The sibling, for writers that want a path. It is not held open.
    const std::string& Path() const { return m_sibling; }

    [[nodiscard]] bool Commit();

private:
    std::string m_target;
    std::string m_sibling;
};

[[nodiscard]] bool WriteWholeFile(const std::string& path, std::string_view bytes);
[[nodiscard]] bool CopyWholeFile(const std::string& source, const std::string& target);

// Flushes source to the disk and moves it over target, read-only or not.
[[nodiscard]] bool MoveFileOver(const std::string& source, const std::string& target);

// Renames a file or folder; fails when the new name is taken.
[[nodiscard]] bool RenamePath(const std::string& source, const std::string& target);

// Deletes a file, read-only or not. True also when there was none.
bool RemoveFile(const std::string& path);

using FileFilter = std::function<bool(const std::string& name)>;

// Deletes the matching files directly in folder, but for those to keep. False when the search cannot start.
bool RemoveFiles(const std::string& folder, std::string_view pattern, const FileFilter& keep = {});

bool RemoveEmptyFolder(const std::string& path);

// One level. True when path exists afterwards, as whatever kind.
bool CreateFolderIfMissing(const std::string& path);

// The same with every missing parent.
bool CreateFolderPath(const std::string& path);

bool HidePath(const std::string& path);
