// The life of the process: prepare, stop the product, run the one mode that the command line names.
#include "app/Modes.h"
#include "conversion/ProfileConverter.h"
#include "frame/FixedValues.h"
#include "frame/Libraries.h"
#include "platform/Library.h"
#include "settings/VantuSetting.h"

#include <exception>
#include <memory>

namespace
{

constexpr size_t kLongestCallLine = 511;
constexpr DWORD kStopPauseMs = 500;

void LogProgramStart(CLogFile& log, const char* commandTail)
{
    log.WriteLine("PROGRAM START: pfMorphr.exe started.");
    log.WriteBlankLines(2);

    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string call = Format("pfmorphr.exe called with parameters: %s at time: %02u:%02u:%02u", commandTail,
                                    now.wHour, now.wMinute, now.wSecond);
    LogBeforeBlank(&log, "%s", call.substr(0, kLongestCallLine).c_str());
    WarnOfMalformedSettings(&log);
}

void RequestStop(const Converters& run)
{
    run.log.WriteLine("START: Shutting down Orvik ZELVAN/Wireless and Zero Configuration Service.");
    run.settings.ShutDownServices();
    Sleep(kStopPauseMs);
    run.log.WriteLine("END: Successfully shut down Orvik ZELVAN/Wireless and Zero Configuration Service.");
}

Outcome Run(CLogFile& log, const char* commandTail)
{
    CProfileConverter profiles(&log);
    const auto settings = std::make_unique<CVantuSetting>(&log);
    const Converters run = {log, profiles, *settings};

    LogProgramStart(log, commandTail);
    RequestStop(run);

    const std::optional<RunMode> mode = MatchOption(commandTail);
    if (!mode)
    {
        log.WriteLine("\t*** Invalid launched command! ***");
        PrintUsage(log, commandTail);
        return {EXIT_CANNOT_RUN};
    }
    if (mode != RunMode::Install)
        RequestStop(run);

    log.WriteLine("START: The application settings conversion phase started.");
    if (!profiles.Initialize())
    {
        log.WriteLine("Failed to initialize the Profile Manager API component.");
        log.WriteBlankLines(2);
        return {EXIT_CANNOT_RUN};
    }

    const Outcome outcome = RunSelectedMode(*mode, run);
    if (outcome.logsProgramEnd)
        log.WriteBlankLines(1);
    return outcome;
}

// Nobody is watching, so whatever happens ends in a line of the log and an exit code, never in a dialog.
Outcome RunAndCatch(CLogFile& log, const char* commandTail)
{
    try
    {
        return Run(log, commandTail);
    }
    catch (const MissingLibraryError& error)
    {
        log.WriteLine2("\t<FAILED> Failed to load the dynamic link library: ", error.library.c_str());
        return {EXIT_CANNOT_RUN};
    }
    catch (const std::exception& error)
    {
        log.WriteLine2("\t<FAILED> The run was ended by an exception; what it had not converted is kept: ",
                       error.what());
    }
    catch (...)
    {
        log.WriteLine("\t<FAILED> The run was ended by an exception; what it had not converted is kept.");
    }
    return {RESULT_FAILED};
}

} // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, char* /*commandTail*/, int /*show*/)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    RestrictLibrarySearch();
    PreloadLibraries(LIBRARY_CRYPTO | LIBRARY_REGISTRY | LIBRARY_EVENT_TRACE);
    SetDllDirectoryFromBinDir();

    CLogFile log;
    const Outcome outcome = RunAndCatch(log, CommandTail(GetCommandLineA()));
    if (outcome.logsProgramEnd)
        log.WriteLine("PROGRAM END: Terminated!");
    return static_cast<int>(outcome.exitCode);
}
