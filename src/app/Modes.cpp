#include "app/Modes.h"

#include "conversion/ProfileConverter.h"
#include "frame/OsVersion.h"
#include "frame/ProductNames.h"
#include "sdk/HiveKit.h"

namespace
{

// A downgrade saves the folder records, because the uninstaller removes the live ones.
void RestoreFolderRecords(CLogFile& log)
{
    CRegApi registry;
    if (registry.CopyKey(HKEY_LOCAL_MACHINE, kSavedFoldersKey, HKEY_LOCAL_MACHINE, kFoldersKey) != ERROR_SUCCESS)
        return;
    if (registry.DeleteKey(kSavedFoldersKey) != ERROR_SUCCESS)
        log.WriteLine("PFMORPHR_INSTALL: Failed to delete registry key ORVIK_REG_SAV_FOLDERS_ROOT.");
}

Outcome Install(const Converters& run)
{
    RestoreFolderRecords(run.log);
    return {EXIT_DONE};
}

bool IsAllowedOnThisWindows(RunMode mode, CLogFile& log)
{
    const bool needsVista =
        mode == RunMode::VistaBackup || mode == RunMode::VistaRestore || mode == RunMode::VistaRemove;
    if (needsVista && !IsOsVersion(OSV_VISTA_OR_LATER))
    {
        LogAfterBlank(&log, "\tThis option is only valid for the Vista OS");
        return false;
    }
    if (mode == RunMode::FixWin7Migration && !IsOsVersion(OSV_WIN7))
    {
        LogAfterBlank(&log, "\tThis option is only valid for the Window 7 OS");
        return false;
    }
    return true;
}

} // namespace

Outcome RunSelectedMode(RunMode mode, const Converters& run)
{
    if (!IsAllowedOnThisWindows(mode, run.log))
        return {RESULT_FAILED};

    switch (mode)
    {
    case RunMode::Install:
        return Install(run);
    case RunMode::KeepAs120:
        return {EXIT_DONE};
    default:
        return {RESULT_FAILED};
    }
}
