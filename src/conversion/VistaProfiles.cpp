// CProfileConverter: backup, restore and removal of the profiles in Windows' own WLAN store.
#include "conversion/ProfileConverter.h"

#include "frame/OsVersion.h"
#include "frame/ProductNames.h"
#include "frame/StorageFolders.h"
#include "frame/UserFolders.h"
#include "platform/Library.h"
#include "platform/Path.h"

namespace
{

Result Fail(CLogFile* log, const char* line)
{
    LogAfterBlank(log, "%s", line);
    return RESULT_FAILED;
}

// Any result of the library that is not negative is a success.
Result Report(CLogFile* log, Result result, const char* completeLine, const char* failedLine)
{
    LogAfterBlank(log, "%s", Failed(result) ? failedLine : completeLine);
    return Failed(result) ? result : RESULT_OK;
}

template <class Call>
Result WithManager(CProfileConverter& converter, CLogFile* log, ProfileKind kind, Call call)
{
    const ProfileMgrScope manager(converter, nullptr, kind);
    return manager ? call() : Fail(log, "\tUnable to open the profile manager.");
}

// Where earlier generations left the profiles of both kinds; empty when there is no such folder.
std::string FindLegacyBackup()
{
    for (const std::string& folder :
         {JoinPath(ProgramFilesFolder(), kWirelessFolder, kSavedProfilesFolder), CStorageFolders().GetProfilesFolder()})
    {
        if (PathExists(folder))
            return folder;
    }
    return {};
}

} // namespace

bool CProfileConverter::LacksAdapterFor(ProfileKind kind) const
{
    return kind == ProfileKind::Cp && !m_pCPGuidInterfacePointer;
}

Result CProfileConverter::BackUpVistaProfiles(ProfileKind kind)
{
    if (LacksAdapterFor(kind))
    {
        Log(m_pLog, "\t* Unable to Back Up Vista CP Profiles!  m_pCPGuidInterfacePointer is NULL!");
        return RESULT_OK;
    }
    const char* const exceptionLine =
        "\tCProfileConverter::BackUpVistaProfiles() caught exception saving Vista profiles.";
    return Guard([&] { return BackUpWindowsStore(kind); }, [&] { return Fail(m_pLog, exceptionLine); });
}

Result CProfileConverter::BackUpWindowsStore(ProfileKind kind)
{
    LogBetweenBlanks(m_pLog, "\t* CProfileConverter::BackUpVistaProfiles() started!");
    if (!IsOsVersion(OSV_VISTA_OR_LATER))
        return Fail(m_pLog, "\tThis option is only valid for the Vista OS");

    const std::string folder =
        JoinPath(ProgramFilesFolder(), kind == ProfileKind::Cp ? kCpBackupFolder : kStationBackupFolder);
    if (folder.empty())
        return Fail(m_pLog, "\tUnable to find the Program Data directory");
    if (!CreateFolderIfMissing(folder))
        return Fail(m_pLog, "\tUnable to find the WLANProfiles folder.");

    return WithManager(*this, m_pLog, kind, [&] {
        return Report(m_pLog, BackUpProfileDataBase(folder.c_str()), "\tProfile save complete.",
                      "\tProfile save failed.");
    });
}

bool CProfileConverter::HasVistaBackup(const char* backupFolder)
{
    return PathExists(JoinPath(ProgramFilesFolder(), backupFolder)) || !FindLegacyBackup().empty();
}

Result CProfileConverter::RestoreVistaProfiles(const char* backupFolder, ProfileKind kind)
{
    if (LacksAdapterFor(kind))
    {
        Log(m_pLog, "\t* Unable to Restore Vista CP Profiles!  m_pCPGuidInterfacePointer is NULL!");
        return RESULT_OK;
    }
    return Guard([&] { return RestoreWindowsStore(backupFolder, kind); },
                 [&] { return Fail(m_pLog, "\tRestoreVistaProfiles caught exception restoring Vista profiles."); });
}

Result CProfileConverter::RestoreWindowsStore(const char* backupFolder, ProfileKind kind)
{
    LogBetweenBlanks(m_pLog, "\t* CProfileConverter::RestoreVistaProfiles() started!");
    std::string folder = JoinPath(ProgramFilesFolder(), backupFolder);
    if (folder.empty())
        return Fail(m_pLog, "\tUnable to find the Program Data directory");

    const bool isLegacy = !PathExists(folder);
    if (isLegacy)
    {
        Log(m_pLog, "\t* CProfileConverter::RestoreVistaProfiles() try the legacy path!");
        folder = FindLegacyBackup();
    }
    if (folder.empty())
        return Fail(m_pLog, "\tUnable to find WLANProfile.sav.");
    Log(m_pLog, "\t* CProfileConverter::RestoreVistaProfiles() %s exist!", folder.c_str());
    if (!MayWorkIn(m_pLog, folder))
        return RESULT_FAILED;

    return WithManager(*this, m_pLog, kind, [&] {
        const Result result = Report(m_pLog, RestoreProfileDataBase(folder.c_str()), "\tProfile restore complete.",
                                     "\tProfile restore failed.");
        if (!Failed(result) && (!isLegacy || HasRestoredBothKinds(folder, kind)))
        {
            DeleteFiles(folder, "\\*.xml");
            RemoveEmptyFolder(folder);
        }
        return result;
    });
}

// The station half comes first. Without a CP adapter it is the only one.
bool CProfileConverter::HasRestoredBothKinds(const std::string& legacyFolder, ProfileKind kind)
{
    if (kind == ProfileKind::Cp)
        return EqualsIgnoreCase(m_stationsRestoredFrom, legacyFolder);
    m_stationsRestoredFrom = legacyFolder;
    return LacksAdapterFor(ProfileKind::Cp);
}

Result CProfileConverter::RemoveVistaProfiles(ProfileKind kind)
{
    if (LacksAdapterFor(kind))
        return RESULT_OK;

    const auto remove = [&] {
        LogBetweenBlanks(m_pLog, "\t* CProfileConverter::RemoveVistaProfiles() started!");
        return WithManager(*this, m_pLog, kind, [&] {
            return Report(m_pLog, RemoveProfileDataBase(), "\tProfile remove complete.", "\tProfile remove failed.");
        });
    };
    return Guard(remove, [&] {
        return Fail(m_pLog, "\tCProfileConverter::RemoveVistaProfiles() caught exception removing Vista profiles.");
    });
}
