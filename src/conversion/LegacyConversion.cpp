// CProfileConverter: the profile files, the preferred list and the last applied profile of the generations before
// 9.0. Each file is deleted once its content is in the profile manager, and not before.
#include "conversion/ProfileConverter.h"

#include "conversion/KordaneImporter.h"
#include "conversion/ProfileSession.h"
#include "conversion/StoreFolders.h"
#include "frame/OsVersion.h"
#include "frame/ProductNames.h"
#include "platform/Ini.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "security/Encrypter.h"

#include <bit>

namespace
{

constexpr char kListFile[] = "PreferredProfile.lst";
constexpr char kProfilePattern[] = "*.profile";
constexpr char kListSection[] = "WLAN_PREFERRED_PROFILE_LIST";
constexpr char kLastProfileFile[] = "LastProfile.txt";
constexpr DWORD kNameSize = 512;

// "Count" is the user's to write. The entries past this many are not loaded, so such a list file is never deleted.
constexpr int kMostPreferredEntries = 1024;

void LogProfileSaveFailure(CLogFile* log, const char* name, Result result)
{
    switch (result)
    {
    case RESULT_PROFILE_EXISTS:
        return Log(log, "\t<FAILED> Failed to save profile named %s because it exists in the database!", name);
    case RESULT_DATABASE_LOCKED:
        return Log(log,
                   "\t<FAILED> Failed to save profile named %s because the profile database is locked by another "
                   "component!",
                   name);
    case RESULT_INVALID_DATA:
        return Log(log, "\t<FAILED> Failed to save profile named %s because the data in the profile is invalid!", name);
    default:
        Log(log, "\t<FAILED> Failed to save profile named %s", name);
        if (log)
            log->WriteLineWithCode("\t<FAILED> Error code from Profile Manager API: ", result);
        LogLastError(log);
    }
}

const char* ListSaveFailureText(Result result)
{
    switch (result)
    {
    case RESULT_LIBRARY_NOT_LOADED:
        return "Unable to load the WlanStore.dll dynamic library.";
    case RESULT_FUNCTION_MISSING:
        return "Unable to load function SavePreferredProfileList() from WlanStore.dll dynamic library.";
    case RESULT_INVALID_DATA:
        return "The data in one or more parameters are invalid.";
    case RESULT_DATABASE_LOCKED:
        return "The profile database is locked by another user.";
    default:
        return "Unknown fatal error occured while saving the preferred profile list.";
    }
}

Result ReportListFailure(CLogFile* log, size_t entries)
{
    Log(log, "\t<FAILED> Failed to save the preferred list with %zu entries.", entries);
    LogLastError(log);
    return RESULT_FAILED;
}

Result DeleteListFile(CLogFile* log, const std::string& path, size_t entries)
{
    if (!PathExists(path))
    {
        Log(log, "\tPreferred list file named %s does not exist.", path.c_str());
        return ReportListFailure(log, entries);
    }
    Log(log, "\tDeleting preferred list file named %s", path.c_str());
    RemoveFile(path);
    return RESULT_OK;
}

template <class Allocate>
bool Allocates(CLogFile* log, Allocate allocate, const char* failureLine)
{
    try
    {
        allocate();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        Log(log, "%s", failureLine);
        LogLastError(log);
        return false;
    }
}

// What a run leaves that was cut short after the list had gone: a folder without a list is otherwise left alone.
bool HoldsOnlyLastApplied(const std::string& folder)
{
    const FolderListing profiles = ListFolder(folder, kProfilePattern);
    return !profiles.Started() && profiles.Complete() && PathExists(JoinPath(folder, kLastProfileFile));
}

// Not even the defaults are set in it.
Profile RecordOfNameOnly(std::string_view name)
{
    auto record = std::bit_cast<Profile>(std::array<uint8_t, sizeof(Profile)>());
    SetField(record.Name, name);
    return record;
}

} // namespace

Result CProfileConverter::ConvertPre90Profiles()
{
    return IsOsVersion(OSV_VISTA_OR_LATER) ? RESULT_NOTHING_DONE : ConvertWinProfiles();
}

Result CProfileConverter::ConvertWinProfiles()
{
    if (!StartWalkingOperation(m_pLog, __func__))
        return RESULT_FAILED;
    const UserFolderWalk walk;
    if (!CanWalk(m_pLog, walk))
        return RESULT_FAILED;

    Result result = RESULT_FAILED;
    for (const FolderEntry& entry : walk.Entries())
    {
        LogUserStart(m_pLog, entry.name);
        const bool isUser = UserFolderWalk::IsUser(entry);
        const std::string folder = isUser ? JoinPath(walk.Root(), entry.name, kSavedProfilesFolder) : std::string();
        const char* const user = entry.name.c_str();
        uint32_t count = 0;
        if (isUser && !PathExists(folder))
        {
            LogNoProfileFolder(m_pLog, folder);
        }
        else if (isUser && MayWorkIn(m_pLog, folder))
        {
            Log(m_pLog, "\tConverting profiles of user <%s> in folder %s", user, folder.c_str());
            const ScopeExit freeList([this] { FreePreferredProfileList(); });
            const Result loaded = LoadPreferredProfileList(folder.c_str(), user);
            if (loaded != RESULT_OK && !(loaded == RESULT_FILE_MISSING && HoldsOnlyLastApplied(folder)))
                continue;
            if (ConvertLegacyFolder(folder.c_str(), user, count) && count > 0)
                result = RESULT_OK;
        }
        LogUserEnd(m_pLog, entry.name, count);
    }
    walk.NoteUnnamedUsers(m_pLog, m_szAppDataLeaf);
    Log(m_pLog, "\t* CProfileConverter::ConvertWinProfiles() completed!");
    return result;
}

bool CProfileConverter::ConvertLegacyFolder(const char* folder, const char* user, uint32_t& count)
{
    if (ConvertProfiles(folder, user, count) != RESULT_OK)
    {
        Log(m_pLog, "\t<FAILED> Failed to convert profiles in folder %s", folder);
        return false;
    }
    Log(m_pLog, "\tSuccessfully converted %u profiles in folder %s", count, folder);
    Log(m_pLog, "\tConverting the preferred list in folder %s", folder);

    Result lastStep = RESULT_FAILED;
    if (EqualsIgnoreCase(user, GetCommonProfileFolderName().value_or("")))
    {
        lastStep = ConvertCommonPreferredProfileList(folder, user);
    }
    else
    {
        ConvertPreferredProfileList(folder, user);
        Log(m_pLog, "\tConverting the last applied profile in folder %s", folder);
        lastStep = ConvertLastAppliedProfile(folder, user);
    }

    if (lastStep == RESULT_OK)
    {
        Log(m_pLog, "\tRemoving the profiles folder %s", folder);
        RemoveEmptyFolder(folder);
    }
    return true;
}

Result CProfileConverter::ConvertProfiles(const char* folder, const char* user, uint32_t& count)
{
    if (!folder || !user)
        return RESULT_INVALID_PARAMETER;
    count = 0;
    LogAfterBlank(m_pLog, "\t** CProfileConverter::ConvertProfiles() started!");

    // A folder without profiles may still hold the list and the last applied profile of ones that an earlier run,
    // cut short, has converted.
    const FolderListing files = ListFolder(folder, kProfilePattern);
    if (!files.Started() && !files.Complete())
    {
        Log(m_pLog, "\tInvalid File Handle from FindFirstFile(%s). GetLastError reports %lu",
            JoinPath(folder, kProfilePattern).c_str(), files.error);
        return RESULT_FAILED;
    }
    const ProfileMgrScope manager(*this, user, ProfileKind::Station);
    if (!manager)
        return RESULT_FAILED;

    const CKordaneImporter importer(m_pLog);
    Result result = RESULT_OK;
    for (const FolderEntry& file : files.entries)
    {
        if (file.IsFolder())
            continue;
        const std::string path = JoinPath(folder, file.name);
        LogAfterBlank(m_pLog, "\tConverting profile in file named %s", path.c_str());
        Profile record;
        if (importer.Import(path, &record) != RESULT_OK)
            continue;
        result = MoveLegacyProfile(path, record);
        if (result == RESULT_OK)
            ++count;
    }
    LogBetweenBlanks(m_pLog, "\t** CProfileConverter::ConvertProfiles() completed!");
    return result;
}

Result CProfileConverter::MoveLegacyProfile(const std::string& path, const Profile& record)
{
    Log(m_pLog, "\tSaving Converted profile named %s", record.Name);
    // The library may change the record that it is given.
    Profile saved = record;
    const Result result =
        Guard([&] { return InOwnSession([&] { return SaveProfile(&saved, 0); }); }, [] { return RESULT_FAILED; });
    if (result != RESULT_OK)
    {
        LogProfileSaveFailure(m_pLog, record.Name, result);
        return result;
    }

    Log(m_pLog, "\tSuccessfully saved profile named %s", record.Name);
    Log(m_pLog, "\tDeleting profile file named %s", path.c_str());
    RemoveFile(path);
    if (const int index = FindPreferredProfileIndex(record.Name); index >= 0)
    {
        m_pPreferredConverted[index] = true;
        m_pPreferredTypes[index] = record.ProfileType;
    }
    return RESULT_OK;
}

Result CProfileConverter::LoadPreferredProfileList(const char* folder, const char* user)
{
    if (!folder || !user)
        return RESULT_INVALID_PARAMETER;
    LogBetweenBlanks(m_pLog, "\t*** CProfileConverter::LoadPreferredProfileList() started!");

    const std::string path = JoinPath(folder, kListFile);
    const IniReader file(path);
    Result result = RESULT_FAILED;
    if (file.IsMissing())
    {
        Log(m_pLog, "\tThe preferred profile list file was not found!");
        result = RESULT_FILE_MISSING;
    }
    else if (file.IsUnreadable())
    {
        Log(m_pLog, "\t<FAILED> Failed to read %s; the files of user <%s> are kept.", path.c_str(), user);
    }
    else if (const int count = file.ReadInt(kListSection, "Count"); count <= 0 || LoadPreferredEntries(file, count))
    {
        Log(m_pLog, "\tNumber of preferred profiles found in list: %d", count);
        result = RESULT_OK;
    }
    LogBetweenBlanks(m_pLog, "\t*** CProfileConverter::LoadPreferredProfileList() completed!");
    return result;
}

bool CProfileConverter::LoadPreferredEntries(const IniReader& file, int count)
{
    const int loaded = std::min(count, kMostPreferredEntries);
    const auto allocateFlags = [&] { m_pPreferredConverted.assign(loaded, false); };
    const auto allocateTypes = [&] { m_pPreferredTypes.assign(loaded, 0); };
    const auto allocateNames = [&] { m_ppPreferredNames.assign(loaded, {}); };
    if (!Allocates(m_pLog, allocateFlags,
                   "\tSystem is out of memory while allocating memory for conversion indicators!") ||
        !Allocates(m_pLog, allocateTypes,
                   "\tSystem is out of memory while allocating memory for profile type in preferred profile list!") ||
        !Allocates(m_pLog, allocateNames,
                   "\tSystem is out of memory allocating memory for preferred profile name list!"))
        return false;

    m_nPreferredCount = count;
    for (int i = 0; i < loaded; ++i)
    {
        const std::string stored = file.ReadText(kListSection, Format("Profile%d", i + 1).c_str(), "", kNameSize);
        CEncrypter scrambler;
        const char* const name = scrambler.DecryptString(stored.c_str(), "", kLegacyPlainLength);
        const auto keepName = [&] { m_ppPreferredNames[i] = name; };
        Allocates(m_pLog, keepName, "\tSystem is out of memory allocating memory for preferred profile name!");
        Log(m_pLog, "\tLoaded preferred profile name for %s", name);
    }
    return true;
}

Result CProfileConverter::ConvertPreferredProfileList(const char* folder, const char* user)
{
    if (!folder || !user)
        return RESULT_INVALID_PARAMETER;
    if (!StartListConversion(__func__))
        return RESULT_OK;
    const ProfileMgrScope manager(*this, user, ProfileKind::Station);
    if (!manager)
        return RESULT_FAILED;
    MarkHeldPreferredProfiles();

    const std::vector<std::string> names = ConvertedPreferredNames(0, 0);
    Log(m_pLog, "\tSaving preferred list with actual %zu entries for user: %s", names.size(), user);
    Result result = SaveLegacyList(names, PM_LIST_USER);

    const std::string path = JoinPath(folder, kListFile);
    if (result == RESULT_OK && IsPreferredListConverted())
        result = DeleteListFile(m_pLog, path, names.size());
    else if (result == RESULT_OK)
        Log(m_pLog, "\tNot deleting preferred list file named %s because not all profiles are converted.",
            path.c_str());

    LogBetweenBlanks(m_pLog, "\t*** CProfileConverter::ConvertPreferredProfileList() completed!");
    return result;
}

Result CProfileConverter::ConvertCommonPreferredProfileList(const char* folder, const char* user)
{
    if (!user)
        return RESULT_INVALID_PARAMETER;
    const std::string path = JoinPath(OrEmpty(folder), kListFile);
    if (!StartListConversion(__func__) || !PathExists(path))
        return RESULT_OK;
    const ProfileMgrScope manager(*this, user, ProfileKind::Station);
    if (!manager)
        return RESULT_FAILED;
    MarkHeldPreferredProfiles();

    const auto preLogon = ConvertedPreferredNames(PROFILE_TYPE_PRELOGON, 0);
    const auto persistent = ConvertedPreferredNames(PROFILE_TYPE_PERSISTENT, PROFILE_TYPE_PRELOGON);
    Log(m_pLog, "\tSaving preferred PRELOGON profile list with actual %zu entries for user: %s", preLogon.size(), user);
    Log(m_pLog, "\tSaving preferred PERSISTENT profile list with actual %zu entries for user: %s", persistent.size(),
        user);

    // The second list being saved must not hide that the first was not.
    FirstFailure saves;
    if (!m_bPreLogonListSaved && !preLogon.empty())
        m_bPreLogonListSaved = saves.Note(SaveLegacyList(preLogon, PM_LIST_PRELOGON));
    if (!m_bPersistentListSaved && !persistent.empty())
        m_bPersistentListSaved = saves.Note(SaveLegacyList(persistent, PM_LIST_PERSISTENT));

    if (saves.Get() == RESULT_OK && IsPreferredListConverted())
        saves.Note(DeleteListFile(m_pLog, path, preLogon.size()));
    else
        Log(m_pLog, "\tNot deleting preferred list file named %s because it is NOT converted.", path.c_str());

    LogBetweenBlanks(m_pLog, "\t*** CProfileConverter::ConvertCommonPreferredProfileList() completed!");
    return saves.Get();
}

bool CProfileConverter::StartListConversion(const char* operation)
{
    LogBetweenBlanks(m_pLog, "\t*** CProfileConverter::%s() started!", operation);
    if (m_nPreferredCount > 0)
        return true;
    LogBetweenBlanks(m_pLog, "\tCProfileConverter::%s() - No preferred profiles available!", operation);
    LogBeforeBlank(m_pLog, "\t*** CProfileConverter::%s() completed!", operation);
    return false;
}

Result CProfileConverter::SaveLegacyList(const std::vector<std::string>& names, uint32_t type)
{
    // An empty list would only wipe out the one that an earlier run saved.
    if (names.empty())
        return RESULT_OK;

    const auto save = [&] {
        const Result result = SavePreferredProfileList(ProfileNameList(names).Get(), 0, type);
        if (result != RESULT_OK)
            Log(m_pLog, "\t<FAILED> %s", ListSaveFailureText(result));
        return result;
    };
    return Guard(save, [&] { return ReportListFailure(m_pLog, names.size()); });
}

void CProfileConverter::MarkHeldPreferredProfiles()
{
    const ProfileSession session;
    for (size_t i = 0; session && i < m_ppPreferredNames.size(); ++i)
    {
        Profile held;
        if (m_pPreferredConverted[i] || m_ppPreferredNames[i].empty() ||
            ReadStoredProfile(m_ppPreferredNames[i], PM_SCOPE_USER, held) != RESULT_OK)
            continue;
        m_pPreferredConverted[i] = true;
        m_pPreferredTypes[i] = held.ProfileType;
    }
}

std::vector<std::string> CProfileConverter::ConvertedPreferredNames(uint32_t withType, uint32_t withoutType) const
{
    std::vector<std::string> names;
    for (size_t i = 0; i < m_ppPreferredNames.size(); ++i)
    {
        if (m_pPreferredConverted[i] && (m_pPreferredTypes[i] & (withType | withoutType)) == withType)
            names.push_back(m_ppPreferredNames[i]);
    }
    return names;
}

bool CProfileConverter::IsPreferredListConverted() const
{
    return std::ranges::count(m_pPreferredConverted, true) == m_nPreferredCount;
}

Result CProfileConverter::ConvertLastAppliedProfile(const char* folder, const char* user)
{
    LogBetweenBlanks(m_pLog, "\t**** CProfileConverter::ConvertLastAppliedProfile() started!");
    const std::string path = JoinPath(OrEmpty(folder), kLastProfileFile);
    if (!PathExists(path))
        return RESULT_FILE_MISSING;
    if (!OpenForReading(path))
        return RESULT_FAILED;

    Result result = RESULT_FAILED;
    const std::string content = ReadWholeFile(path).value_or("").substr(0, kNameSize - 1);
    if (content.empty())
    {
        Log(m_pLog, "\t<FAILED> Failed to read the last applied profile from file named %s", path.c_str());
        LogLastError(m_pLog);
    }
    else if (const ProfileMgrScope manager(*this, user, ProfileKind::Station); manager)
    {
        Profile record = RecordOfNameOnly(FieldText(content));
        result = Guard([&] { return InOwnSession([&] { return SaveLastAppliedProfile(&record); }); },
                       [] { return RESULT_FAILED; });
    }
    else
    {
        return RESULT_FAILED;
    }

    if (result == RESULT_OK)
    {
        Log(m_pLog, "\tSuccessfully saved the last applied profile %s", content.c_str());
        Log(m_pLog, "\tDeleting the last applied profile file named %s", path.c_str());
        RemoveFile(path);
    }
    LogBetweenBlanks(m_pLog, "\t**** CProfileConverter::ConvertLastAppliedProfile() completed!");
    return result;
}

int CProfileConverter::FindPreferredProfileIndex(std::string_view name) const
{
    const auto found = std::ranges::find(m_ppPreferredNames, name);
    return name.empty() || found == m_ppPreferredNames.end() ? -1
                                                             : static_cast<int>(found - m_ppPreferredNames.begin());
}

void CProfileConverter::FreePreferredProfileList()
{
    m_nPreferredCount = 0;
    m_ppPreferredNames.clear();
    m_pPreferredConverted.clear();
    m_pPreferredTypes.clear();
}
