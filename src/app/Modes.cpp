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

// True when there were any, which shows that no later generation was installed.
bool InstallLegacyProfiles(const Converters& run)
{
    run.log.WriteLine("START: The profiles conversion from Pre-9.0 to 10.0 started.");
    const Result result = run.profiles.ConvertPre90Profiles();
    LogBeforeBlank(&run.log, "END: The profiles conversion from Pre-9.0 to 10.0 completed.");
    return result == RESULT_OK;
}

void UpgradeSecureDatabases(const Converters& run)
{
    run.profiles.ConvertDbEncryptionKey(DB_KEY_KIND::PerUser);
    run.profiles.ConvertProfileDBToOrFrom12(DB_KEY_KIND::PerUser, DbLayout::V120);
}

void DowngradeSecureDatabasesTo100(const Converters& run)
{
    run.profiles.ConvertProfileDBToOrFrom12(DB_KEY_KIND::PerUser, DbLayout::V115);
    run.profiles.ConvertDbEncryptionKey(DB_KEY_KIND::Machine);
}

// False when there was no generation before 10.0 to take over from; the log then ends here.
bool InstallProfileStores(const Converters& run)
{
    run.log.WriteLine("START: The profiles conversion from 9.0 to 10.0 started.");
    switch (run.settings.GetVersionCode())
    {
    case PREV_VERSION_CODE::Saved9x:
        LogAfterBlank(&run.log, "This is a saved 9x version, rename the org to .sav folder...");
        run.profiles.RenameOrgFoldersToSav();
        [[fallthrough]];
    case PREV_VERSION_CODE::Pre9:
    case PREV_VERSION_CODE::Direct9x:
        run.profiles.Convert();
        UpgradeSecureDatabases(run);
        LogBeforeBlank(&run.log, "END: The profiles conversion from 9.0 to 10.0 completed.");
        return true;
    default:
        LogAfterBlank(&run.log, "This is either a brand new install or saved version of 10x");
        UpgradeSecureDatabases(run);
        return false;
    }
}

// The profiles do not count towards the exit code; what fails there is kept, and is in the log.
Outcome Install(const Converters& run)
{
    const uint32_t exitCode = InstallSettings(run);
    const bool logsProgramEnd = InstallLegacyProfiles(run) || InstallProfileStores(run);
    // Last, so that a run that is cut short, or that had to keep a 9.0 store, is followed by one that takes the same
    // road.
    run.settings.RemoveVersionMarker(!run.profiles.HasKept90Store());
    return {exitCode, logsProgramEnd};
}

Outcome KeepAs90(const Converters& run)
{
    run.settings.DowngradeIni100To90();
    run.settings.SaveUserSettingsForDowngrade();
    run.settings.CleanSavedRegistry();
    DowngradeSecureDatabasesTo100(run);
    return {run.profiles.DowngradeDatabases(kVersion90)};
}

Outcome KeepAs115(const Converters& run)
{
    run.profiles.ConvertProfileDBToOrFrom12(DB_KEY_KIND::PerUser, DbLayout::V115);
    return {EXIT_DONE};
}

Outcome KeepAs100(const Converters& run)
{
    DowngradeSecureDatabasesTo100(run);
    return {EXIT_DONE};
}

Result LogIfFailed(const Converters& run, Result result, const char* line)
{
    if (Failed(result))
        LogAfterBlank(&run.log, "%s", line);
    return result;
}

// The CP half runs whatever became of the station half, but its success does not hide the other's failure.
Outcome OfBothHalves(Result station, Result cp)
{
    return {Failed(station) && !Failed(cp) ? station : cp};
}

Result BackUpAndRemove(const Converters& run, ProfileKind kind, const char* failedLine)
{
    const Result backup = LogIfFailed(run, run.profiles.BackUpVistaProfiles(kind), failedLine);
    return Failed(backup) ? backup : run.profiles.RemoveVistaProfiles(kind);
}

Outcome VistaBackup(const Converters& run)
{
    const Result station = BackUpAndRemove(run, ProfileKind::Station, "Vista_Backup failed:STA.");
    const Result cp = BackUpAndRemove(run, ProfileKind::Cp, "Vista_Backup failed:CP.");
    return OfBothHalves(station, cp);
}

Outcome VistaRestore(const Converters& run)
{
    // An installer may restore without knowing whether there is a backup.
    const bool hasStationBackup = CProfileConverter::HasVistaBackup(kStationBackupFolder);
    const Result station = run.profiles.RestoreVistaProfiles(kStationBackupFolder, ProfileKind::Station);
    LogIfFailed(run, station, "Vista_Restore failed:STA.");
    const Result cp = run.profiles.RestoreVistaProfiles(kCpBackupFolder, ProfileKind::Cp);
    LogIfFailed(run, cp, "Vista_Restore failed:CP.");
    return OfBothHalves(hasStationBackup ? station : RESULT_OK, cp);
}

Outcome VistaRemove(const Converters& run)
{
    const Result station = run.profiles.RemoveVistaProfiles(ProfileKind::Station);
    LogIfFailed(run, station, "Vista_Remove failed.");
    const Result cp = run.profiles.RemoveVistaProfiles(ProfileKind::Cp);
    LogIfFailed(run, cp, "Vista_Remove eCP_PROFILE failed.");
    return OfBothHalves(station, cp);
}

Outcome FixWin7Migration(const Converters& run)
{
    const Result result = run.profiles.FixWin7Migration(kStationBackupFolder, kCpBackupFolder);
    return {LogIfFailed(run, result, "Fix_Win7_Migration failed.")};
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
        return KeepAs90(run);
    case RunMode::KeepAs100:
        return KeepAs100(run);
    case RunMode::KeepAs115:
        return KeepAs115(run);
    case RunMode::KeepAs120:
        return {EXIT_DONE};
    case RunMode::VistaBackup:
        return VistaBackup(run);
    case RunMode::VistaRestore:
        return VistaRestore(run);
    case RunMode::VistaRemove:
        return VistaRemove(run);
    case RunMode::FixWin7Migration:
        return FixWin7Migration(run);
    }
    return {RESULT_FAILED};
}
