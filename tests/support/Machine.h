// The Windows machine that a test runs on. It is real and it is thrown away afterwards, so anything may be done to it.
#pragma once

#include "frame/ProductNames.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "tests/support/Test.h"

#include <map>

using Lines = std::vector<std::string>;

// The content of files and registry values, by their paths.
using Snapshot = std::map<std::string, std::string>;

// The account that the tests and the program run under.
constexpr char kRunningUser[] = "Admin";
// Of drive C:.
constexpr uint32_t kVolumeSerial = 0x1234ABCD;

struct RunResult
{
    uint32_t exitCode = 0;
    std::string log;
    double seconds = 0;
    size_t peakMemory = 0; // bytes

    bool Logged(std::string_view text) const { return log.find(text) != std::string::npos; }
};

// How a run is started. By default as the installer starts it: build\dist\pfMorphr.exe by its quoted path, in C:\.
struct Start
{
    std::string programFolder; // the program is copied there and started from there
    bool quoted = true;        // the program's path on its command line; a blank follows it
    std::string currentFolder = R"(C:\)";
    std::string pathFolder; // put first on PATH for the run
};

// Making a Machine puts the machine back to "the product has just been installed": no other users, no data, no
// journals. A test may make many, one after the other.
class Machine
{
public:
    Machine();

    // Runs the program to its end.
    RunResult Run(const std::string& options, const Start& start = {}) const;

    // The log so far; not while a CLogFile is open.
    std::string ReadLog() const;

    // Creates the user's profile folder with an empty application-data folder.
    void AddUser(const std::string& user) const;

    // A user's (or kAllUsers') application-data folder, and a path in "Orvik\Wireless" there. Nothing is created.
    std::string AppData(const std::string& user) const;
    std::string Wireless(const std::string& user, const std::string& relative) const;

    // All of the product's data, in folders and in the registry; not its programs, its log or the journals.
    Snapshot Data() const;

    void SetFeatureBit(int bit) const;

    const bool beforeVista;
    const std::string profilesFolder;
    const std::string installFolder; // these three end in a backslash
    const std::string binFolder;
    const std::string commonFolder;
};

// Orders a fault of the stand-ins, in this process and in the runs that it starts, for as long as it lives.
// standins/StandIn.h has the actions and the prefixes.
class Fault
{
public:
    explicit Fault(const char* action, int nthCall = 1, const char* callPrefix = "");
    Fault(const Fault&) = delete;
    Fault& operator=(const Fault&) = delete;
    ~Fault();

    // The name of the call that was hit; empty when there were not that many.
    std::string Hit() const;
};

// Loads the libraries of build/dist into this process, which leaves the installed copies free to be deleted.
void LoadProductLibraries();

// A path in the build folder.
std::string BuildPath(const std::string& relative);

Lines SplitLines(std::string_view text);
Lines ReadJournal(const char* standIn);

// These follow links, and fail the test when they fail. PutFile creates the folders on the way.
void PutFile(const std::string& path, std::string_view bytes);
std::string GetFile(const std::string& path);
void MakeJunction(const std::string& link, const std::string& targetFolder);
// Adds that many empty files to a folder, quickly: Wine's own creation of a file slows as the folder fills.
void FillFolder(const std::string& folder, size_t count);
// The files directly in a folder, whatever their names; the target is created when there are any.
void CopyFiles(const std::string& from, const std::string& to);
void RemoveTree(const std::string& path);

// The names in a folder, sorted; none when it is missing. A name that the code page does not carry is shown as
// UnnamedEntry shows it.
Lines NamesIn(const std::string& folder);

// Everything below a folder, the folders included, through links, and with names shown as by NamesIn.
Snapshot SnapshotOfFolder(const std::string& folder);
Snapshot SnapshotOfFolder(const std::wstring& folder);

// While the handle lives, nobody else can read, write, move or delete the file.
UniqueHandle LockFile(const std::string& path);

// Under HKEY_LOCAL_MACHINE. Keys are created on the way.
void PutRegistry(const std::string& key, const char* name, const std::string& text);
void PutRegistry(const std::string& key, const char* name, DWORD number);
std::optional<std::string> GetRegistryText(const std::string& key, const char* name);
std::optional<DWORD> GetRegistryNumber(const std::string& key, const char* name);
bool RegistryKeyExists(const std::string& key);
void RemoveRegistryValue(const std::string& key, const char* name);
