#include "app/Modes.h"

#include "conversion/ProfileConverter.h"
#include "frame/OsVersion.h"
#include "frame/ProductNames.h"
#include "platform/Registry.h"
#include "sdk/HiveKit.h"
#include "settings/AppSettingConverter.h"

namespace
{

// A downgrade saves the folder records, because the uninstaller removes the live ones.
void RestoreFolderRecords(const Converters& run)
{
    CRegApi registry;
    if (registry.CopyKey(HKEY_LOCAL_MACHINE, kSavedFoldersKey, HKEY_LOCAL_MACHINE, kFoldersKey) == ERROR_SUCCESS)
    {
        if (registry.DeleteKey(kSavedFoldersKey) != ERROR_SUCCESS)
            run.log.WriteLine("PFMORPHR_INSTALL: Failed to delete registry key ORVIK_REG_SAV_FOLDERS_ROOT.");
    }
    else if (RegistryKey::Open(HKEY_LOCAL_MACHINE, kSavedFoldersKey) || GetLastError() != ERROR_FILE_NOT_FOUND)
    {
        run.settings.KeepSavedTrees("their folder records cannot be copied back");
    }
}

// Answers the exit code that the settings call for.
uint32_t InstallSettings(const Converters& run)
{
    RestoreFolderRecords(run);
    run.settings.GetTalvoVersion();
    const SettingsStatus status = run.settings.Convert();
    run.log.WriteLine("END: The application settings conversion phase completed.");
    run.log.WriteBlankLines(3);
    return status == SettingsStatus::Ok ? EXIT_DONE : EXIT_SETTINGS_FAILED;
}

Outcome Install(const Converters& run)
{
    const uint32_t exitCode = InstallSettings(run);
    // Last, so that a run that is cut short is followed by one that takes the same road.
    run.settings.RemoveVersionMarker();
    return {exitCode};
}

Outcome DowngradeTo90(const Converters& run)
{
    run.settings.DowngradeIni100To90();
    run.settings.SaveUserSettingsForDowngrade();
    run.settings.CleanSavedRegistry();
    return {RESULT_OK};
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
    case RunMode::KeepAs90:
        return DowngradeTo90(run);
    case RunMode::KeepAs120:
        return {EXIT_DONE};
    default:
        return {RESULT_FAILED};
    }
}
