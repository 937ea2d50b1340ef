#include "standins/StandIn.h"

#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Text.h"

#include <cstdio>
#include <stdexcept>

namespace standin
{

bool Fails(const char* call)
{
    char order[128] = {};
    char action[16] = {};
    char prefix[64] = {};
    int countdown = 0;
    GetEnvironmentVariableA(kFaultVariable, order, sizeof(order));
    if (std::sscanf(order, "%15s %d %63s", action, &countdown, prefix) < 2 || countdown < 1 ||
        !std::string_view(call).starts_with(prefix))
        return false;

    // The count lives in the variable, which is the one thing that all the DLLs of a process share.
    if (countdown > 1 || FieldText(action) != "keep-failing")
        SetEnvironmentVariableA(kFaultVariable, Format("%s %d %s", action, countdown - 1, prefix).c_str());
    if (countdown > 1)
        return false;

    Record("Faults", call);
    if (FieldText(action) == "exit")
        TerminateProcess(GetCurrentProcess(), kFaultExitCode);
    if (FieldText(action) == "throw")
        throw std::runtime_error(call);
    return true;
}

std::string JournalPath(const char* journal)
{
    return JoinPath(kFolder, journal) + ".txt";
}

void Record(const char* journal, const std::string& line)
{
    CreateDirectoryA(kFolder, nullptr);
    const UniqueHandle file(CreateFileA(JournalPath(journal).c_str(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr));
    WriteAll(file.Get(), line + "\r\n");
}

std::optional<std::string> Load(const std::string& path)
{
    const UniqueHandle file(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    return file ? ReadAll(file.Get()) : std::nullopt;
}

bool Store(const std::string& path, std::string_view bytes)
{
    // A name planted where the draft goes is deleted, not opened: through a hard link it would be someone else's file.
    const std::string draft = path + '~';
    DeleteFileA(draft.c_str());
    UniqueHandle file(CreateFileA(draft.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    const bool written = file && WriteAll(file.Get(), bytes);
    file.Reset();
    if (written && MoveFileExA(draft.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileA(draft.c_str());
    return false;
}

void CreateFolders(const std::string& path)
{
    if (path.empty() || PathExists(path))
        return;
    CreateFolders(ParentPath(path));
    CreateDirectoryA(path.c_str(), nullptr);
}

} // namespace standin
