// The frame of a run: options, initialisation, and the Windows that a mode needs.
#include "frame/FixedValues.h"
#include "frame/ResultCodes.h"
#include "tests/support/Machine.h"

#include <regex>

namespace
{

constexpr char kIdle[] = "/Keep_As_Save 12.0.0";

const std::string kStopRequest =
    "START: Shutting down Orvik ZELVAN/Wireless and Zero Configuration Service.\r\n"
    "END: Successfully shut down Orvik ZELVAN/Wireless and Zero Configuration Service.\r\n";

std::string LogStart(const std::string& options)
{
    return "PROGRAM START: pfMorphr.exe started.\r\n\r\n\r\n"
           "pfmorphr.exe called with parameters: " +
           options + " at time: hh:mm:ss\r\n\r\n" + kStopRequest;
}

std::string WithoutTime(const std::string& log)
{
    return std::regex_replace(log, std::regex(R"(\d\d:\d\d:\d\d)"), "hh:mm:ss");
}

} // namespace

TEST_CASE("a wrong option gets the usage text")
{
    const Machine machine;
    for (const std::string options : {"/Keep_As_Save 9", "", "Install %s%n"})
    {
        const RunResult run = machine.Run(options);
        CHECK(run.exitCode == 1);
        CHECK(WithoutTime(run.log) == LogStart(options) + "\t*** Invalid launched command! ***\r\n" +
                                          "\tLaunched command: " + options +
                                          "\r\n\r\n\r\n\r\n"
                                          "\tUsage:\r\n"
                                          "\tThe pfMorphr.exe is launched with invalid command-line arguments!\r\n"
                                          "\tpfMorpher.exe supports these valid command-line arguments:\r\n\r\n"
                                          "\t    pfMorphr.exe /Keep_As_Save <nn.nn.nn>\r\n\r\n"
                                          "\t    pfMorphr.exe /Install\r\n\r\n\r\n"
                                          "PROGRAM END: Terminated!\r\n");
    }
}

TEST_CASE("the option is found after the program's name however that is written")
{
    const Machine machine;
    REQUIRE(GetACP() == 1252);
    Start spaced;
    spaced.programFolder = R"(C:\Program Folder)";
    Start unquoted;
    unquoted.programFolder = "C:\\Caf\xE9";
    unquoted.quoted = false;
    const struct
    {
        Start start;
        std::string options;
    } cases[] = {
        {spaced, kIdle},
        {unquoted, kIdle},
        {unquoted, std::string(" \t ") + kIdle},
    };
    for (const auto& row : cases)
    {
        CAPTURE(row.start.programFolder);
        CAPTURE(row.options);
        const RunResult run = machine.Run(row.options, row.start);
        CHECK(run.exitCode == 0);
        CHECK(run.Logged(std::string("pfmorphr.exe called with parameters: ") + kIdle + " at time: "));
    }
}

TEST_CASE("an option matches as a prefix in any case" * On("xp64 win10"))
{
    const Machine machine;
    const std::string options = "/keep_as_save 12.0.0.7 and more";
    const auto loading = [&](const std::string& file) {
        return "\tLoading the dynamic link library: " + machine.binFolder + file +
               "\r\n\tSuccessfully loaded the dynamic link library: " + machine.binFolder + file + "\r\n";
    };

    const RunResult run = machine.Run(options);
    CHECK(run.exitCode == 0);
    CHECK(WithoutTime(run.log) ==
          LogStart(options) + kStopRequest +
              "START: The application settings conversion phase started.\r\n"
              "\r\n\t** CProfileConverter::Initialize() started!\r\n\r\n"
              "\tChange the current directory to: " +
              machine.binFolder + "\r\n" + loading("WlanStore.dll") + loading("PeerLink.dll") +
              "\t** CProfileConverter::Initialize() completed!\r\n\r\n\r\nPROGRAM END: Terminated!\r\n");
}

TEST_CASE("a run that cannot be initialised ends with 1")
{
    const Machine machine;
    std::string reason;
    SUBCASE("no bin folder value")
    {
        RemoveRegistryValue(kProductKey, kZelvanBinDirValue);
        reason = R"(Failed to data of registry value: HKEY_LOCAL_MACHINE\SOFTWARE\Orvik\Wireless\ZelvanBinDir)"
                 "\r\n\tWindows error code: 2";
    }
    SUBCASE("no bin folder")
    {
        PutRegistry(kProductKey, kZelvanBinDirValue, R"(C:\Nowhere)");
        reason = "Failed to set current directory to C:\\Nowhere\r\n\tWindows error code: 2";
    }
    SUBCASE("no profile manager library")
    {
        RemoveTree(machine.binFolder + "WlanStore.dll");
        reason = "Failed to load the dynamic link library: " + machine.binFolder +
                 "WlanStore.dll\r\n\tWindows error code: 126";
    }

    const RunResult run = machine.Run("/Install");
    INFO(run.log);
    CHECK(run.exitCode == 1);
    CHECK(run.Logged("\t<FAILED> " + reason + "\r\n\tWindows error description: "));
    CHECK(run.log.ends_with("\r\nFailed to initialize the Profile Manager API component.\r\n\r\n\r\n"
                            "PROGRAM END: Terminated!\r\n"));
}

TEST_CASE("a missing library or an exception ends the run in the log")
{
    const Machine machine;
    {
        const Fault fault("throw", 1, "HiveKit.CopyKey");
        const RunResult run = machine.Run("/Install");
        CHECK(run.exitCode == RESULT_FAILED);
        CHECK(run.log.ends_with("is kept: HiveKit.CopyKey\r\nPROGRAM END: Terminated!\r\n"));
    }

    RemoveTree(machine.commonFolder + "HiveKit.dll");
    const RunResult run = machine.Run("/Install");
    CHECK(run.exitCode == 1);
    CHECK(run.log.ends_with("\t<FAILED> Failed to load the dynamic link library: HiveKit.dll\r\n"
                            "PROGRAM END: Terminated!\r\n"));
}

TEST_CASE("the run goes on without what is optional")
{
    const Machine machine;
    RemoveTree(machine.binFolder + "PeerLink.dll");
    PutRegistry(kSettingsKey, "SidCacheKey", "hunter2");
    const RunResult run = machine.Run("/Keep_As_Save 12.0.0");
    CHECK(run.exitCode == 0);
    CHECK(run.Logged("\t<WARNING> PEERLINK.DLL is not loaded.  CP profiles will not be backed up:126\r\n"));
    CHECK(run.Logged("\t<WARNING> The setting SidCacheKey "));
    CHECK_FALSE(run.Logged("hunter2"));

    RemoveRegistryValue(kProductKey, kInstallDirValue);
    CHECK(machine.Run("/Keep_As_Save 12.0.0").exitCode == 0);
}

TEST_CASE("a mode is refused on the wrong Windows" * On("xp64 vista win10"))
{
    const Machine machine;
    const auto checkRefused = [&](const char* option, const std::string& windows) {
        const RunResult run = machine.Run(option);
        CHECK(run.exitCode == RESULT_FAILED);
        CHECK(run.log.ends_with("completed!\r\n\r\n\r\n\tThis option is only valid for the " + windows +
                                " OS\r\n\r\nPROGRAM END: Terminated!\r\n"));
    };

    checkRefused("/Fix_Win7_Migration", "Window 7");
    if (machine.beforeVista)
    {
        for (const char* option : {"/Vista_Backup", "/Vista_Restore", "/Vista_Remove"})
            checkRefused(option, "Vista");
    }
}
