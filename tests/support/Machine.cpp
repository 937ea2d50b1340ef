#include "tests/support/Machine.h"

#include "platform/Library.h"
#include "platform/Registry.h"
#include "standins/StandIn.h"
#include "standins/WlanStore/WindowsStore.h"

#include <psapi.h>

#include <chrono>

namespace
{

constexpr DWORD kLongestRunMs = 120'000;

bool IsBeforeVista()
{
    return LOBYTE(GetVersion()) < 6;
}

// Empty when the folder that would hold it is missing.
std::string UnixPath(const std::wstring& path)
{
    auto* const convert = FindExport<char*(const wchar_t*)>(GetModuleHandleA("kernel32"), "wine_get_unix_file_name");
    return OrEmpty(convert(path.c_str())).data();
}

// Wine cannot make or remove a junction, but it shows a Unix link to a folder as one.
void RunOnHost(std::vector<const char*> command)
{
    command.push_back(nullptr);
    auto* const spawn = FindExport<LONG(const char* const*, int)>(GetModuleHandleA("ntdll"), "__wine_unix_spawnvp");
    REQUIRE(spawn(command.data(), TRUE) == 0);
}

// Every name in a folder, as it is on disk and through links: the tests must see all that the program is not to touch.
std::vector<std::wstring> WideNamesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const UniqueSearch search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    for (bool more = static_cast<bool>(search); more; more = FindNextFileW(search.Get(), &found))
    {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    }
    std::ranges::sort(names);
    return names;
}

// Links are removed, not followed, even when their target has gone.
void RemoveWideTree(const std::wstring& path)
{
    const std::string unixPath = UnixPath(path);
    if (!unixPath.empty())
        RunOnHost({"rm", "-rf", unixPath.c_str()});
}

// Keyed by a path that shows each name as UnnamedEntry does.
void AddToSnapshot(Snapshot& files, const std::string& shownPath, const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    const UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    files[shownPath] = (file ? ReadAll(file.Get()) : std::nullopt).value_or("(folder)");
    for (const std::wstring& name : WideNamesIn(path))
        AddToSnapshot(files, JoinPath(shownPath, ShownText(name)), path + L'\\' + name);
}

std::string GetEnvironment(const char* name)
{
    std::string value(GetEnvironmentVariableA(name, nullptr, 0), '\0');
    value.resize(GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

void InstallFiles(const std::string& from, const std::string& to)
{
    standin::CreateFolders(to);
    CopyFiles(from, to);
}

Snapshot SnapshotOfKey(const std::string& key)
{
    Snapshot values = {{key, ""}};
    UniqueKey handle;
    RegOpenKeyA(HKEY_LOCAL_MACHINE, key.c_str(), handle.Put());
    char name[MAX_PATH];
    for (DWORD i = 0; RegEnumKeyA(handle.Get(), i, name, sizeof(name)) == ERROR_SUCCESS; ++i)
        values.merge(SnapshotOfKey(JoinPath(key, name)));
    for (DWORD i = 0, size = sizeof(name);
         RegEnumValueA(handle.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, size = sizeof(name))
        values[key + ':' + name] = RegistryKey::Open(HKEY_LOCAL_MACHINE, key).Read(name).value().data;
    return values;
}

void RemoveEverythingOfTheProduct(const Machine& machine)
{
    SetCurrentDirectoryA(R"(C:\)");
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, R"(SOFTWARE\Orvik)");
    DeleteRegistryTree(HKEY_CURRENT_USER, R"(SOFTWARE\Orvik)");
    RemoveTree(standin::kFolder);
    RemoveTree(JoinPath(ShellFolder(CSIDL_PROGRAM_FILES), "Orvik"));
    RemoveTree(JoinPath(machine.AppData(kAllUsers), R"(Microsoft\Wlansvc)"));
    const std::wstring profiles = ToWide(machine.profilesFolder);
    for (const std::wstring& name : WideNamesIn(profiles))
    {
        const std::optional<std::string> exact = ToExactAnsi(name);
        if (!exact)
        {
            RemoveWideTree(profiles + L'\\' + name);
            continue;
        }
        const std::string& user = *exact;
        const std::string folder = JoinPath(machine.profilesFolder, user);
        const bool isPartOfWindows = user == kRunningUser || user == kAllUsers;
        RemoveTree(isPartOfWindows ? JoinPath(folder, kSavedProfilesFolder) : folder);
        RemoveTree(JoinPath(machine.AppData(user), "Orvik"));
    }
}

} // namespace

Machine::Machine()
    : beforeVista(IsBeforeVista()), profilesFolder(beforeVista ? R"(C:\Documents and Settings)" : R"(C:\users)"),
      installFolder(R"(C:\Program Files\Orvik\Wireless\)"), binFolder(installFolder + R"(Bin\)"),
      commonFolder(R"(C:\Program Files\Common Files\Orvik\WirelessCommon\)")
{
    RemoveEverythingOfTheProduct(*this);
    InstallFiles(BuildPath(R"(dist\bin)"), binFolder);
    InstallFiles(BuildPath(R"(dist\common)"), commonFolder);
    PutRegistry(kProductKey, kInstallDirValue, installFolder);
    PutRegistry(kProductKey, kBinDirValue, binFolder);
    PutRegistry(kProductKey, kZelvanBinDirValue, binFolder);
}

RunResult Machine::Run(const std::string& options, const Start& start) const
{
    std::string program = BuildPath(R"(dist\pfMorphr.exe)");
    if (!start.programFolder.empty())
    {
        const std::string copy = JoinPath(start.programFolder, LeafName(program));
        standin::CreateFolders(start.programFolder);
        REQUIRE(CopyFileA(program.c_str(), copy.c_str(), FALSE));
        program = copy;
    }
    std::string commandLine = (start.quoted ? '"' + program + '"' : program) + ' ' + options;

    const std::string path = GetEnvironment("PATH");
    if (!start.pathFolder.empty())
        SetEnvironmentVariableA("PATH", (start.pathFolder + ';' + path).c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    const auto begin = std::chrono::steady_clock::now();
    const bool hasStarted = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                           start.currentFolder.c_str(), &startup, &started);
    const DWORD error = GetLastError();
    SetEnvironmentVariableA("PATH", path.c_str());
    REQUIRE_MESSAGE(hasStarted, "pfMorphr.exe does not start; error ", error);
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);

    // Wine forgets the counters of a process that has ended, so they are read while it runs.
    RunResult result;
    PROCESS_MEMORY_COUNTERS memory = {};
    constexpr DWORD kPollMs = 20;
    for (DWORD waited = 0; WaitForSingleObject(process.Get(), kPollMs) == WAIT_TIMEOUT; waited += kPollMs)
    {
        REQUIRE_MESSAGE(waited < kLongestRunMs, "pfMorphr.exe hangs");
        GetProcessMemoryInfo(process.Get(), &memory, sizeof(memory));
        result.peakMemory = std::max(result.peakMemory, memory.PeakWorkingSetSize);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    result.exitCode = exitCode;
    result.log = ReadLog();
    return result;
}

std::string Machine::ReadLog() const
{
    return standin::Load(installFolder + "pfmorphr.log").value_or("");
}

void Machine::AddUser(const std::string& user) const
{
    standin::CreateFolders(AppData(user));
}

std::string Machine::AppData(const std::string& user) const
{
    if (beforeVista)
        return JoinPath(profilesFolder, user, "Application Data");
    return user == kAllUsers ? R"(C:\ProgramData)" : JoinPath(profilesFolder, user, R"(AppData\Roaming)");
}

std::string Machine::Wireless(const std::string& user, const std::string& relative) const
{
    return JoinPath(AppData(user), R"(Orvik\Wireless)", relative);
}

Snapshot Machine::Data() const
{
    Snapshot data = SnapshotOfKey(R"(SOFTWARE\Orvik)");
    data.merge(SnapshotOfFolder(JoinPath(ProgramFilesFolder(), R"(Orvik\WiFi)")));
    for (const bool ofCpProfiles : {false, true})
        data.merge(SnapshotOfFolder(standin::WindowsStoreFolder(ofCpProfiles)));
    for (const std::string& user : NamesIn(profilesFolder))
    {
        data.merge(SnapshotOfFolder(JoinPath(AppData(user), "Orvik")));
        data.merge(SnapshotOfFolder(JoinPath(profilesFolder, user, kSavedProfilesFolder)));
    }
    return data;
}

void Machine::SetFeatureBit(int bit) const
{
    const DWORD features = GetRegistryNumber(kGuiConfigurationKey, "FeatureSet1").value_or(0);
    PutRegistry(kGuiConfigurationKey, "FeatureSet1", features | (1U << bit));
}

Fault::Fault(const char* action, int nthCall, const char* callPrefix)
{
    DeleteFileA(standin::JournalPath("Faults").c_str());
    SetEnvironmentVariableA(standin::kFaultVariable, Format("%s %d %s", action, nthCall, callPrefix).c_str());
}

Fault::~Fault()
{
    SetEnvironmentVariableA(standin::kFaultVariable, nullptr);
}

std::string Fault::Hit() const
{
    const Lines hits = ReadJournal("Faults");
    return hits.empty() ? std::string() : hits.front();
}

void LoadProductLibraries()
{
    for (const char* library : {R"(common\Libeay32)", R"(common\HiveKit)", R"(common\DiagLog)", R"(bin\RecVault)",
                                R"(bin\UserCfg)", R"(bin\WlanStore)"})
        LoadLibraryA((JoinPath(BuildPath("dist"), library) + ".dll").c_str());
}

std::string BuildPath(const std::string& relative)
{
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof(program));
    return JoinPath(ParentPath(ParentPath(program)), relative);
}

Lines SplitLines(std::string_view text)
{
    Lines lines;
    while (!text.empty())
    {
        const size_t end = std::min(text.find("\r\n"), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 2, text.size()));
    }
    return lines;
}

Lines ReadJournal(const char* standIn)
{
    return SplitLines(standin::Load(standin::JournalPath(standIn)).value_or(""));
}

void PutFile(const std::string& path, std::string_view bytes)
{
    standin::CreateFolders(ParentPath(path));
    REQUIRE_MESSAGE(standin::Store(path, bytes), "cannot write ", path);
}

std::string GetFile(const std::string& path)
{
    const std::optional<std::string> bytes = standin::Load(path);
    REQUIRE_MESSAGE(bytes.has_value(), "cannot read ", path);
    return *bytes;
}

void MakeJunction(const std::string& link, const std::string& targetFolder)
{
    standin::CreateFolders(ParentPath(link));
    standin::CreateFolders(targetFolder);
    RunOnHost({"ln", "-s", UnixPath(ToWide(targetFolder)).c_str(), UnixPath(ToWide(link)).c_str()});
    const DWORD attributes = GetFileAttributesA(link.c_str());
    REQUIRE((attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0));
}

void CopyFiles(const std::string& from, const std::string& to)
{
    const std::wstring source = ToWide(from), target = ToWide(to);
    for (const std::wstring& name : WideNamesIn(source))
    {
        standin::CreateFolders(to);
        REQUIRE(CopyFileW((source + L'\\' + name).c_str(), (target + L'\\' + name).c_str(), FALSE));
    }
}

void FillFolder(const std::string& folder, size_t count)
{
    standin::CreateFolders(folder);
    const std::string script =
        Format("cd '%s' && seq -f 'file%%06.0f' 1 %zu | xargs touch", UnixPath(ToWide(folder)).c_str(), count);
    RunOnHost({"sh", "-c", script.c_str()});
}

void RemoveTree(const std::string& path)
{
    RemoveWideTree(ToWide(path));
}

Lines NamesIn(const std::string& folder)
{
    Lines names;
    for (const std::wstring& name : WideNamesIn(ToWide(folder)))
        names.push_back(ToExactAnsi(name).value_or(ShownText(name)));
    std::ranges::sort(names);
    return names;
}

Snapshot SnapshotOfFolder(const std::string& folder)
{
    return SnapshotOfFolder(ToWide(folder));
}

Snapshot SnapshotOfFolder(const std::wstring& folder)
{
    std::string shown;
    for (size_t start = 0; start <= folder.size();)
    {
        const size_t end = std::min(folder.find(L'\\', start), folder.size());
        shown += (start == 0 ? "" : "\\") + ShownText(std::wstring_view(folder).substr(start, end - start));
        start = end + 1;
    }
    Snapshot files;
    AddToSnapshot(files, shown, folder);
    return files;
}

UniqueHandle LockFile(const std::string& path)
{
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    REQUIRE_MESSAGE(static_cast<bool>(file), "cannot lock ", path);
    return file;
}

void PutRegistry(const std::string& key, const char* name, const std::string& text)
{
    REQUIRE(RegistryKey::Create(HKEY_LOCAL_MACHINE, key).Write(name, REG_SZ, text + '\0'));
}

void PutRegistry(const std::string& key, const char* name, DWORD number)
{
    REQUIRE(RegistryKey::Create(HKEY_LOCAL_MACHINE, key).WriteDword(name, number));
}

std::optional<std::string> GetRegistryText(const std::string& key, const char* name)
{
    return RegistryKey::Open(HKEY_LOCAL_MACHINE, key).ReadText(name, SIZE_MAX);
}

std::optional<DWORD> GetRegistryNumber(const std::string& key, const char* name)
{
    return RegistryKey::Open(HKEY_LOCAL_MACHINE, key).ReadDword(name);
}

bool RegistryKeyExists(const std::string& key)
{
    return static_cast<bool>(RegistryKey::Open(HKEY_LOCAL_MACHINE, key));
}

void RemoveRegistryValue(const std::string& key, const char* name)
{
    REQUIRE(RegistryKey::Open(HKEY_LOCAL_MACHINE, key, KEY_SET_VALUE).DeleteValue(name));
}
