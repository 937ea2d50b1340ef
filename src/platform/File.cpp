#include "platform/File.h"

#include "platform/Path.h"
#include "platform/Text.h"

namespace
{

// Always the same, so that a sibling left by a run that was killed is cleared away by the next one.
constexpr char kSiblingSuffix[] = ".pfm~";

// Users own the files that are read, and must not decide how much memory the run takes.
constexpr LONGLONG kLargestFile = 16LL * 1024 * 1024;

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

bool MeansMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

bool HasAttribute(const std::string& path, DWORD attribute)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute) != 0;
}

bool ChangeAttributes(const std::string& path, DWORD set, DWORD clear)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && SetFileAttributesA(path.c_str(), (attributes | set) & ~clear);
}

// Runs an operation that a read-only file refuses. The file keeps the attribute when it stays.
template <class Operation>
bool DespiteReadOnly(const std::string& path, Operation operation)
{
    if (operation())
        return true;
    DWORD error = GetLastError();
    if (HasAttribute(path, FILE_ATTRIBUTE_READONLY) && ChangeAttributes(path, 0, FILE_ATTRIBUTE_READONLY))
    {
        if (operation())
            return true;
        error = GetLastError();
        ChangeAttributes(path, FILE_ATTRIBUTE_READONLY, 0);
    }
    return Fail(error);
}

bool IsInProgramFiles(std::string_view path)
{
    static const std::string programFiles = JoinPath(ShellFolder(CSIDL_PROGRAM_FILES), "");
    return !programFiles.empty() && EqualsIgnoreCase(path.substr(0, programFiles.size()), programFiles);
}

// Whether path lies below a user's profile folder, where that user decides what every name is.
bool IsInProfileFolder(std::string_view path)
{
    static const std::string profiles = JoinPath(ProfilesFolder(), "");
    if (profiles.empty() || path.size() <= profiles.size() ||
        !EqualsIgnoreCase(path.substr(0, profiles.size()), profiles))
        return false;
    const std::string_view below = path.substr(profiles.size());
    const size_t separator = FindChar(below, '\\');
    return separator != std::string_view::npos && separator + 1 < below.size();
}

// Whether path lies in a folder that an ordinary user may own: below a profile folder, or at or below a folder of the
// product outside the program-files folder.
bool IsOpenToUsers(const std::string& path)
{
    if (IsInProgramFiles(path))
        return false;
    if (IsInProfileFolder(path))
        return true;
    for (std::string level = path; !level.empty(); level = ParentPath(level))
    {
        const std::string name = LeafName(level);
        if (EqualsIgnoreCase(name, "Orvik") || EqualsIgnoreCase(name, "WLANProfiles.sav"))
            return true;
    }
    return false;
}

// A user can hide a link's attributes and still let it be followed, so what cannot be examined counts as one.
bool MayBeLink(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ? !MeansMissing(GetLastError())
                                                 : (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool LeadsThroughLink(const std::string& path)
{
    for (std::string level = path; IsOpenToUsers(level); level = ParentPath(level))
    {
        if (MayBeLink(level))
            return true;
    }
    return false;
}

// MayChange for both; two paths of one folder share every level but the last, which is examined once.
bool MayChangeBoth(const std::string& a, const std::string& b)
{
    if (!MayChange(a))
        return false;
    if (!PathFits(b) || ParentPath(a) != ParentPath(b))
        return MayChange(b);
    return !IsOpenToUsers(b) || !MayBeLink(b) || Fail(ERROR_ACCESS_DENIED);
}

bool DeleteDespiteReadOnly(const std::string& path)
{
    return DespiteReadOnly(path, [&] { return DeleteFileA(path.c_str()) || MeansMissing(GetLastError()); });
}

// "CON", "nul.xml" and the like name a device wherever they stand.
bool NamesDevice(std::wstring_view name)
{
    std::wstring stem(name.substr(0, name.find(L'.')));
    while (stem.ends_with(L' '))
        stem.pop_back();
    CharUpperW(stem.data());
    constexpr const wchar_t* kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    const bool isNumbered = stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) &&
                            stem[3] >= L'0' && stem[3] <= L'9';
    return isNumbered || std::ranges::find(kDevices, stem) != std::end(kDevices);
}

// Windows drops a trailing dot or blank from a path, splits one at a separator or a colon, and opens a device for a
// device's name, so a path that joined such a name would lead somewhere else.
bool IsJoinable(std::wstring_view name)
{
    if (name == L"." || name == L"..")
        return true;
    return !name.empty() && name.find_first_of(L"\\/:") == std::wstring_view::npos && !name.ends_with(L'.') &&
           !name.ends_with(L' ') && !NamesDevice(name);
}

void Add(FolderListing& listing, const WIN32_FIND_DATAW& found)
{
    const std::wstring_view name(found.cFileName, std::ranges::find(found.cFileName, L'\0'));
    const std::optional<std::string> exact = IsJoinable(name) ? ToExactAnsi(name) : std::nullopt;
    if (exact)
        listing.entries.push_back({*exact, found.dwFileAttributes});
    else
        listing.unnamed.push_back({std::wstring(name), found.dwFileAttributes});
}

// A virus scanner may still have the file open, and must not fail the flush.
bool FlushToDisk(const std::string& path)
{
    const UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
    return file && FlushFileBuffers(file.Get());
}

// MoveFileOver once MayChangeBoth has let both paths be changed.
bool MoveCheckedFileOver(const std::string& source, const std::string& target)
{
    const auto flush = [&] { return FlushToDisk(source); };
    const auto move = [&] {
        return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    };
    return DespiteReadOnly(source, flush) && DespiteReadOnly(target, move);
}

// Gives the sibling what the target has of owner and access list; a sibling of a new file keeps what the folder gave.
// Making another account the owner takes a privilege that an administrator holds but has not enabled, so where
// Windows refuses the owner, the sibling keeps at least the access list, which is what keeps the file closed, as
// ReplaceFile would.
bool TakeSecurityOf(const std::string& target, const std::string& sibling)
{
    constexpr SECURITY_INFORMATION kParts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    // Most descriptors fit the first guess, which saves a call.
    constexpr size_t kUsualDescriptorSize = 1024;
    std::vector<BYTE> descriptor(kUsualDescriptorSize);
    DWORD size = 0;
    while (!GetFileSecurityA(target.c_str(), kParts, descriptor.data(), descriptor.size(), &size))
    {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= descriptor.size())
            return IsMissing(target);
        descriptor.resize(size);
    }
    return SetFileSecurityA(sibling.c_str(), kParts, descriptor.data()) ||
           SetFileSecurityA(sibling.c_str(), DACL_SECURITY_INFORMATION, descriptor.data());
}

} // namespace

bool FolderListing::Complete() const
{
    return error == ERROR_NO_MORE_FILES || MeansMissing(error);
}

FolderListing ListFolder(const std::string& folder, std::string_view pattern)
{
    FolderListing listing;
    const std::string searchPath = JoinPath(folder, pattern);
    WIN32_FIND_DATAW found;
    if (!PathFits(searchPath))
    {
        SetLastError(ERROR_BAD_PATHNAME);
    }
    else if (LeadsThroughLink(folder))
    {
        SetLastError(ERROR_ACCESS_DENIED);
    }
    else if (const UniqueSearch search{FindFirstFileW(ToWide(searchPath).c_str(), &found)})
    {
        do
        {
            if (listing.entries.size() + listing.unnamed.size() == kMostFolderEntries)
            {
                listing = {};
                SetLastError(kErrorTooManyEntries);
                break;
            }
            Add(listing, found);
        } while (FindNextFileW(search.Get(), &found));
    }
    listing.error = GetLastError();
    return listing;
}

std::string UnnamedEntry::Shown() const
{
    return ShownText(name);
}

bool ExistsBelow(const std::string& folder, const UnnamedEntry& entry, std::string_view relative)
{
    std::wstring path = ToWide(JoinPath(folder, "")) + entry.name;
    if (!relative.empty())
        path += ToWide(JoinPath("\\", relative));
    return path.size() < MAX_PATH && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool PathExists(const std::string& path, bool anyKind)
{
    if (!PathFits(path))
        return false;
    // A search cannot find a root, or a folder named with its trailing backslash.
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        WIN32_FIND_DATAA found;
        if (!UniqueSearch(FindFirstFileA(path.c_str(), &found)))
            return false;
        attributes = found.dwFileAttributes;
    }
    return anyKind || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsMissing(const std::string& path)
{
    return PathFits(path) && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
           MeansMissing(GetLastError());
}

bool MayChange(const std::string& path)
{
    if (!PathFits(path))
        return Fail(ERROR_BAD_PATHNAME);
    return !LeadsThroughLink(path) || Fail(ERROR_ACCESS_DENIED);
}

bool MayChangeFolder(const std::string& folder)
{
    if (!IsOpenToUsers(folder))
        return MayChange(folder);
    // The listing refuses a folder that MayChange refuses.
    const FolderListing listing = ListFolder(folder);
    const auto isLink = [](const auto& entry) { return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; };
    const auto isPlantedLink = [&](const FolderEntry& entry) { return !entry.IsDots() && isLink(entry); };
    if (listing.error == kErrorTooManyEntries)
        return Fail(kErrorTooManyEntries);
    return (listing.Complete() && std::ranges::none_of(listing.entries, isPlantedLink) &&
            std::ranges::none_of(listing.unnamed, isLink)) ||
           Fail(ERROR_ACCESS_DENIED);
}

UniqueHandle OpenForReading(const std::string& path)
{
    if (!MayChange(path))
        return {};
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (file && IsOpenToUsers(path) && (!GetFileInformationByHandle(file.Get(), &info) || info.nNumberOfLinks > 1))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    return file;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    const UniqueHandle file = OpenForReading(path);
    return file ? ReadAll(file.Get()) : std::nullopt;
}

std::optional<std::string> ReadAll(HANDLE file)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return std::nullopt;
    if (size.QuadPart > kLargestFile)
    {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return std::nullopt;
    }

    std::string bytes(size.LowPart, '\0');
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), size.LowPart, &read, nullptr) || read != size.LowPart)
        return std::nullopt;
    return bytes;
}

bool WriteAll(HANDLE file, std::string_view bytes)
{
    DWORD written = 0;
    return bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                             written == bytes.size());
}

ReplacementFile::ReplacementFile(const std::string& target, std::string_view content) : m_target(target)
{
    std::string sibling = target + kSiblingSuffix;
    if (!MayChangeBoth(target, sibling) || !DeleteDespiteReadOnly(sibling))
        return;
    UniqueHandle file(
        CreateFileA(sibling.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    if (WriteAll(file.Get(), content))
    {
        m_sibling = std::move(sibling);
        return;
    }
    const DWORD error = GetLastError();
    file.Reset();
    DeleteFileA(sibling.c_str());
    SetLastError(error);
}

ReplacementFile::~ReplacementFile()
{
    if (m_sibling.empty())
        return;
    const DWORD error = GetLastError();
    DeleteFileA(m_sibling.c_str());
    SetLastError(error);
}

bool ReplacementFile::Commit()
{
    if (m_sibling.empty() || !MayChangeBoth(m_target, m_sibling) || !TakeSecurityOf(m_target, m_sibling) ||
        !MoveCheckedFileOver(m_sibling, m_target))
        return false;
    m_sibling.clear();
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes)
{
    return ReplacementFile(path, bytes).Commit();
}

bool CopyWholeFile(const std::string& source, const std::string& target)
{
    const std::optional<std::string> bytes = ReadWholeFile(source);
    return bytes && WriteWholeFile(target, *bytes);
}

bool MoveFileOver(const std::string& source, const std::string& target)
{
    return MayChangeBoth(target, source) && MoveCheckedFileOver(source, target);
}

bool RenamePath(const std::string& source, const std::string& target)
{
    return MayChangeBoth(target, source) && MoveFileA(source.c_str(), target.c_str());
}

bool RemoveFile(const std::string& path)
{
    return MayChange(path) && DeleteDespiteReadOnly(path);
}

bool RemoveFiles(const std::string& folder, std::string_view pattern, const FileFilter& keep)
{
    const FolderListing listing = ListFolder(folder, pattern);
    for (const FolderEntry& entry : listing.entries)
    {
        if (!entry.IsFolder() && !(keep && keep(entry.name)))
            RemoveFile(JoinPath(folder, entry.name));
    }
    return listing.Started();
}

bool RemoveEmptyFolder(const std::string& path)
{
    return MayChange(path) && RemoveDirectoryA(path.c_str());
}

bool CreateFolderIfMissing(const std::string& path)
{
    return PathExists(path) || (MayChange(path) && CreateDirectoryA(path.c_str(), nullptr));
}

bool CreateFolderPath(const std::string& path)
{
    if (!PathFits(path))
        return Fail(ERROR_BAD_PATHNAME);
    return CreateFolderIfMissing(path) || (CreateFolderPath(ParentPath(path)) && CreateFolderIfMissing(path));
}

bool HidePath(const std::string& path)
{
    return MayChange(path) && ChangeAttributes(path, FILE_ATTRIBUTE_HIDDEN, 0);
}
