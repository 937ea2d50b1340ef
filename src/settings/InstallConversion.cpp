// The settings phase of an installation: the walk over the profile folders, and clearing away what it has carried.
#include "frame/UserFolders.h"
#include "platform/Registry.h"
#include "settings/AppSettingConverter.h"
#include "settings/SettingsPlaces.h"

namespace
{

constexpr const char* kSavedTrees[] = {R"(SOFTWARE\Orvik\Network_Services\NCS\Zelvan.sav)", kSavedProductKey};

// Keeps the product from taking a file of an earlier generation for one of its own.
constexpr char kSetAsideSuffix[] = ".sav";

} // namespace

SettingsStatus CAppSettingConverter::Convert()
{
    LogBetweenBlanks(m_pLog, "\t* CAppSettingConverter::Convert() started!");
    if (const SettingsStatus status = PrepareSettingsFile(); status != SettingsStatus::Ok)
        return status;

    const SettingsStatus status = ConvertUserProfiles();
    if (status == SettingsStatus::Ok)
        RemoveSavedTrees();

    LogBetweenBlanks(m_pLog, "\t* CAppSettingConverter::Convert() completed!");
    return status;
}

SettingsStatus CAppSettingConverter::ConvertUserProfiles()
{
    const UserFolderWalk walk;
    if (!walk.Started())
    {
        if (!walk.Root().empty())
            LogLastError(m_pLog);
        return SettingsStatus::NoProfilesFolder;
    }

    bool usersConverted = walk.Error() == ERROR_NO_MORE_FILES;
    if (m_versionCode == PREV_VERSION_CODE::Pre9 && !usersConverted)
        KeepSavedTrees("not all users could be listed");
    bool allUsersConverted = false;
    for (const std::string& user : walk.Users())
    {
        m_profileFolderName = user;
        const FolderOutcome outcome = ConvertProfileFolder(AppDataOf(user));
        usersConverted = usersConverted && outcome != FolderOutcome::Failed;
        allUsersConverted = allUsersConverted || (IsAllUsersFolder() && outcome == FolderOutcome::Converted);
        if (m_versionCode == PREV_VERSION_CODE::Pre9 && outcome != FolderOutcome::Converted)
            KeepSavedTrees("their connection policies did not reach the user " + user);
    }
    usersConverted = walk.NoteUnnamedUsers(m_pLog, AppDataLeaf()) && usersConverted;
    m_everyFolderConverted = usersConverted && allUsersConverted;
    m_itSettingsAwaitUpgrade = m_versionFileUnreadable || (ComesFrom9x() && !allUsersConverted);

    if (ComesFrom9x())
        UpgradeRegistry9xTo10x(m_versionCode == PREV_VERSION_CODE::Direct9x);
    const SettingsStatus status = ConvertSsoSettings();
    return m_versionFileUnreadable ? SettingsStatus::StringReadFailed : status;
}

CAppSettingConverter::FolderOutcome CAppSettingConverter::ConvertProfileFolder(const std::string& appData)
{
    const std::string folder = SettingsFolderIn(appData);
    const std::string savedFolder = SavedSettingsFolderIn(appData);
    const bool usesSavedFolder = m_versionCode == PREV_VERSION_CODE::Direct9x;
    if (!MayWorkIn(m_pLog, folder) || (usesSavedFolder && !MayWorkIn(m_pLog, savedFolder)))
        return FolderOutcome::Skipped;
    if (!CreateSettingsFolder(folder))
        return PathExists(savedFolder) ? FolderOutcome::Failed : FolderOutcome::Skipped;

    m_settingsFile = JoinPath(folder, kSettingsFile);
    const bool hasFile = PathExists(m_settingsFile);
    LogSettingsFileInUse(m_settingsFile, hasFile);

    const bool converted = IsAllUsersFolder() ? ConvertAllUsersFolder() : ConvertUserFolder(appData, hasFile);
    return converted ? FolderOutcome::Converted : FolderOutcome::Failed;
}

bool CAppSettingConverter::ConvertAllUsersFolder()
{
    switch (m_versionCode)
    {
    case PREV_VERSION_CODE::Pre9:
        ConvertSavedRegistrySettings();
        return true;
    case PREV_VERSION_CODE::Direct9x:
    case PREV_VERSION_CODE::Saved9x:
    case PREV_VERSION_CODE::V11:
    case PREV_VERSION_CODE::V12:
        return ConvertItSettingsIni(m_versionCode);
    case PREV_VERSION_CODE::V13:
        return ConvertItSettingsIni(PREV_VERSION_CODE::V12);
    default:
        return true;
    }
}

bool CAppSettingConverter::ConvertUserFolder(const std::string& appData, bool hasFile)
{
    // In a direct upgrade the saved file comes first, which spares most users a copy that it would replace at once.
    if (!hasFile && m_versionCode != PREV_VERSION_CODE::Direct9x && !CopyTemplate())
        return false;

    bool converted = true;
    switch (m_versionCode)
    {
    case PREV_VERSION_CODE::Pre9:
        ConvertSavedRegistrySettings();
        break;
    case PREV_VERSION_CODE::Direct9x:
        converted = MoveSavedUserSettings(appData);
        if (!PathExists(m_settingsFile))
            CopyTemplate();
        break;
    case PREV_VERSION_CODE::Saved9x:
        converted = UpdateUserIni90To100(false, appData);
        break;
    case PREV_VERSION_CODE::V12:
    case PREV_VERSION_CODE::V13:
        UpdateUserSettingFile("HideTrayIcon", m_settingsFile);
        break;
    default:
        break;
    }
    AddDefaultUserSettings(appData);
    return converted;
}

// Without a template the user starts from nothing. One that cannot be read now is worth waiting for.
bool CAppSettingConverter::CopyTemplate()
{
    return IniReader(m_templateFile).IsMissing() || CopySettingsFile(m_templateFile, m_settingsFile);
}

bool CAppSettingConverter::MoveSavedUserSettings(const std::string& appData)
{
    if (!UpdateUserIni90To100(true, appData))
        return false;
    RemoveFile(JoinPath(SavedSettingsFolderIn(appData), kSettingsFile));
    RetireSavedFolder(appData);
    return true;
}

// Removes a saved folder whose settings file has been carried and deleted. No conversion knows the other files, so
// this may be their only copy; they move to the live folder.
void CAppSettingConverter::RetireSavedFolder(const std::string& appData)
{
    const std::string folder = SavedSettingsFolderIn(appData);
    for (const FolderEntry& entry : ListFolder(folder).entries)
    {
        if (entry.IsFolder() || EqualsIgnoreCase(entry.name, kVersionFile))
            continue;
        const std::string file = JoinPath(folder, entry.name);
        const std::string setAside = JoinPath(SettingsFolderIn(appData), entry.name + kSetAsideSuffix);
        if (!RenamePath(file, setAside))
        {
            Log(m_pLog, "\t<FAILED> The file %s cannot be moved (error %lu); it and its folder are kept.", file.c_str(),
                GetLastError());
            return;
        }
        Log(m_pLog, "\t<WARNING> The file %s is not converted; it is kept as %s.", file.c_str(), setAside.c_str());
    }
    DeleteFolderFiles(folder);
}

void CAppSettingConverter::RemoveVersionMarker(bool storesAreMoved)
{
    if (!ComesFrom9x())
        return;

    const bool isDirect = m_versionCode == PREV_VERSION_CODE::Direct9x;
    const std::string appData = AppDataOf(kAllUsers);
    const std::string marker =
        isDirect ? SavedSettingsFolderIn(appData) : JoinPath(SettingsFolderIn(m_commonAppData), kVersionFile);
    if (!m_everyFolderConverted)
        Log(m_pLog, "\t<FAILED> Not all 9.x settings are converted; %s is kept for the next run.", marker.c_str());
    else if (!storesAreMoved)
        Log(m_pLog, "\t<FAILED> Not all 9.0 stores are moved; %s is kept for the next run.", marker.c_str());
    else if (isDirect)
        RetireSavedFolder(appData);
    else if (!RemoveFile(marker))
        Log(m_pLog, "\t<FAILED> The file %s cannot be deleted and is kept.", marker.c_str());
}

void CAppSettingConverter::KeepSavedTrees(std::string reason)
{
    if (m_whySavedTreesStay.empty())
        m_whySavedTreesStay = std::move(reason);
}

void CAppSettingConverter::RemoveSavedTrees()
{
    if (!m_whySavedTreesStay.empty())
    {
        Log(m_pLog, "\t<FAILED> The saved registry trees are kept: %s.", m_whySavedTreesStay.c_str());
        return;
    }
    for (const char* tree : kSavedTrees)
    {
        Log(m_pLog, "\tRemoving (if exists) registry sub-key %s", tree);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, tree);
    }
}
