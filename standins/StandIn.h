// What the stand-ins share with one another and with the tests. None of this is shipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin
{

// Where the stand-ins keep what the real libraries would hand to Windows.
constexpr char kFolder[] = R"(C:\StandIns)";

// The environment variable that orders a fault: "ACTION N PREFIX". The N-th call whose name begins with PREFIX
// ("RecVault.Save", "WlanStore", nothing for all) is hit, counted over all stand-ins of the process. ACTION is
// "fail", "keep-failing" (that call and every later one), "throw", or "exit" (the process ends on the spot).
constexpr char kFaultVariable[] = "STANDIN_FAULT";
constexpr unsigned kFaultExitCode = 0xDEAD;

// Called first by every operation that can fail; true when this call must. Each hit is recorded in the journal
// "Faults".
bool Fails(const char* call);

// Appends a line to the journal of that name.
void Record(const char* journal, const std::string& line);
std::string JournalPath(const char* journal);

// Like the real libraries, these follow links. Store replaces the file whole, with a file of its own making.
std::optional<std::string> Load(const std::string& path);
bool Store(const std::string& path, std::string_view bytes);
void CreateFolders(const std::string& path);

} // namespace standin
