// Stopping the product's programs, which hold its files open, and starting them again.
#include "frame/OsVersion.h"
#include "frame/ProductNames.h"
#include "platform/Path.h"
#include "settings/AppSettingConverter.h"

namespace
{

constexpr char kFrameworkMessage[] = "ORVIK_WLAN_APP_FRAMEWORK_MSG_ID";
constexpr LPARAM kShutDownRequest = 0x8111;

constexpr char kServiceProgram[] = "WlanAgent.exe";
constexpr char kFrameworkProgram[] = "HubShell.exe";

// Waits until the program is idle, not until it ends. It is named apart from the command line, where a blank in its
// path could make Windows start another.
bool StartProgram(const std::string& program, const std::string& arguments, const std::string& folder)
{
    std::string commandLine = '"' + program + '"' + (arguments.empty() ? "" : ' ' + arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!PathFits(program) || !CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                              NORMAL_PRIORITY_CLASS, nullptr, folder.c_str(), &startup, &started))
        return false;

    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    WaitForInputIdle(process.Get(), INFINITE);
    return true;
}

} // namespace

uint32_t CAppSettingConverter::ShutDownServices()
{
    if (const UINT message = RegisterWindowMessageA(kFrameworkMessage))
        PostMessageA(HWND_BROADCAST, message, 0, kShutDownRequest);

    std::string binFolder;
    if (const SettingsStatus status = ReadBinFolder(binFolder); status != SettingsStatus::Ok)
        return static_cast<uint32_t>(status);
    return StartProgram(JoinPath(binFolder, kServiceProgram), "STOP", binFolder);
}

uint32_t CAppSettingConverter::RestartServices()
{
    if (IsWindowsVista())
        return TRUE;

    std::string binFolder;
    if (const SettingsStatus status = ReadBinFolder(binFolder); status != SettingsStatus::Ok)
        return static_cast<uint32_t>(status);

    const std::string service = JoinPath(binFolder, kServiceProgram);
    StartProgram(service, "", binFolder);

    const std::string commonFiles = ShellFolder(CSIDL_PROGRAM_FILES_COMMON);
    if (commonFiles.empty())
        return StartProgram(service, "", binFolder);
    return StartProgram(JoinPath(commonFiles, kCommonLibraryFolder, kFrameworkProgram), "/tf Orvik Zelvan/Wireless",
                        binFolder);
}

bool CAppSettingConverter::IsWindowsVista()
{
    return IsOsVersion(OSV_NT6);
}
