// CProfileConverter: the 10.0 databases in the saved profile folders, back to 9.0 stores.
//
// Each store is copied into a new temporary database beside it, and recorded in "version.ini" once that copy is
// complete. Only then does the temporary database take the store's place.
#include "conversion/ProfileConverter.h"

#include "conversion/ProfileSession.h"
#include "conversion/StoreFolders.h"
#include "frame/GuiFeatureSet.h"
#include "frame/ProductNames.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "store/ITProfileMgr.h"
#include "store/ITProfileXml.h"
#include "store/ProfileMgrPrivate.h"
#include "store/ProfileXml.h"

namespace
{

struct StoreKind
{
    const char* operation;
    bool logsEnded;
    StoreFileKeys keys;
    const char* original;
    const char* temporary;
    const char* target;
};

constexpr StoreKind kAdministratorStore = {
    "DowngradeITProfiles100to90", false, kItStoreKeys, kItProfileDbFile, kItTempFile, kItProfileDb90File};
constexpr StoreKind kSharedStore = {
    "DowngradeSharedProfiles100to90", true, kSharedStoreKeys, kProfileDbFile, kSharedTempFile, kProfileDbFile};
constexpr StoreKind kUserStore = {
    "DowngradeUserBasedProfiles100to90", true, kUserStoreKeys, kProfileDbFile, kUserTempFile, kProfileDbFile};

// Makes way for a store without losing the one that has the name: one that never migrated, say.
bool SetAside(CLogFile* log, const std::string& path)
{
    if (IsMissing(path))
        return true;
    std::string aside = path + ".kept";
    for (int number = 2; PathExists(aside); ++number)
        aside = Format("%s.kept%d", path.c_str(), number);
    if (!RenamePath(path, aside))
        return false;
    Log(log, "\t<WARNING> The store %s is in the way; it is kept as %s.", path.c_str(), aside.c_str());
    return true;
}

bool CopyStore(CLogFile* log, const std::string& source, const std::string& target)
{
    const std::optional<std::string> content = ReadWholeFile(source);
    if (!content || content == ReadWholeFile(target))
        return content.has_value();
    ReplacementFile copy(target, *content);
    return copy && SetAside(log, target) && copy.Commit();
}

// One store in one saved profile folder. The user can write to "version.ini", so the paths recorded there are only
// ever compared; every file that is touched has its fixed name in the folder.
class StoreDowngrade
{
public:
    StoreDowngrade(CLogFile* log, const StoreKind& kind, std::string folder, std::string version)
        : m_log(log), m_kind(kind), m_folder(std::move(folder)),
          m_version(std::move(version)), m_files{JoinPath(m_folder, kind.original), JoinPath(m_folder, kind.temporary),
                                                 JoinPath(m_folder, kind.target)}
    {
    }

    // copy(files) creates the temporary database, fills it from the original, and closes it.
    template <class Copy>
    Result Prepare(std::set<std::string>& completeCopies, Copy copy) const
    {
        if (m_folder.empty())
            return RESULT_FAILED;
        LogBetweenBlanks(m_log, "\t* CProfileConverter::%s() started!", m_kind.operation);
        if (IsSwapped())
        {
            LogAfterBlank(m_log, "\t  The profile database is already at this version: %s", m_version.c_str());
            if (m_kind.logsEnded)
                Log(m_log, "\t* CProfileConverter::%s() ended!", m_kind.operation);
            LogBlank(m_log);
            return RESULT_OK;
        }

        Result result = RESULT_OK;
        if (PathExists(m_files.original))
        {
            result = Guard([&] { return CopyAndRecord(copy); }, [] { return RESULT_FAILED; });
            if (result == RESULT_OK)
                completeCopies.insert(m_files.temporary);
            else
                Abandon(result);
            LogBlank(m_log);
        }
        else
        {
            Log(m_log, "\t  Source file does not exist; no conversion needed!");
        }
        LogBeforeBlank(m_log, "\t* CProfileConverter::%s() completed!", m_kind.operation);
        return result;
    }

    // Does nothing for a store that has not been prepared.
    Result Swap(std::set<std::string>& completeCopies) const
    {
        if (completeCopies.erase(m_files.temporary) == 0)
            return RESULT_OK;
        const bool changesName = m_files.original != m_files.target;
        if ((changesName && !SetAside(m_log, m_files.target)) || !MoveFileOver(m_files.temporary, m_files.target))
        {
            Abandon(RESULT_FAILED);
            return RESULT_FAILED;
        }
        if (changesName)
            RemoveFile(m_files.original);
        RemoveFile(m_files.original + kBackupSuffix);
        RemoveFile(m_files.temporary + kBackupSuffix);
        return RESULT_OK;
    }

    // A record can outlive what it records, so the files have to bear it out.
    bool IsSwapped() const
    {
        return IsRecorded() && !PathExists(m_files.temporary) && !IsSecureDatabase(m_files.original);
    }

private:
    template <class Copy>
    Result CopyAndRecord(Copy copy) const
    {
        // The library might take a 9.0 store of the same name for an empty database.
        if (!IsSecureDatabase(m_files.original) || !RemoveTemporaryFiles())
            return RESULT_FAILED;
        if (const Result result = copy(m_files); result != RESULT_OK)
            return result;
        return RecordConversion(m_folder, kVersion100, m_version, m_kind.keys, m_files) ? RESULT_OK : RESULT_FAILED;
    }

    void Abandon(Result reason) const
    {
        Log(m_log, "\t<FAILED> Failed to downgrade %s (%08X); it is kept as it is.", m_files.original.c_str(), reason);
        if (IsRecorded())
            CProfileConverter::WriteVersionIni(m_folder, m_kind.keys.temporary, "");
        RemoveTemporaryFiles();
    }

    // Two stores can share the folder, and with it the recorded version; the other three keys are each store's own.
    bool IsRecorded() const
    {
        const auto names = [&](const char* key, const std::string& path) {
            std::string recorded;
            CProfileConverter::ReadVersionIni(m_folder, key, "", recorded);
            return EqualsIgnoreCase(recorded, path);
        };
        return RecordedTargetVersion(m_folder) == m_version && names(m_kind.keys.original, m_files.original) &&
               names(m_kind.keys.temporary, m_files.temporary) && names(m_kind.keys.target, m_files.target);
    }

    bool RemoveTemporaryFiles() const
    {
        return RemoveFile(m_files.temporary) && RemoveFile(m_files.temporary + kBackupSuffix);
    }

    CLogFile* m_log;
    const StoreKind& m_kind;
    std::string m_folder;
    std::string m_version;
    StoreFiles m_files;
};

Result CopyAdministratorProfiles(CLogFile* log, CITProfileMgr& store)
{
    FirstFailure outcome;
    std::vector<std::string> names;
    outcome.Note(ReadProfileNames(PM_SCOPE_ADMINISTRATOR, names));

    std::vector<std::string> persistent;
    std::vector<std::string> preLogon;
    std::vector<std::string> postLogon;
    for (const std::string& name : names)
    {
        Profile record;
        if (!outcome.Note(ReadProfile(name, PM_SCOPE_ADMINISTRATOR, record)))
            continue;
        if ((record.ProfileType & ~PROFILE_TYPE_ADMINISTRATOR) == 0)
        {
            Log(log, "\t<WARNING> The administrator profile %s is on no list, so a 9.0 database cannot hold it.",
                name.c_str());
            continue;
        }
        // Of two names that differ only in case, saving the second would replace the first.
        const bool isTaken = store.FindProfile(name.c_str()) == RESULT_PROFILE_EXISTS;
        outcome.Note(isTaken ? RESULT_PROFILE_EXISTS : store.SaveProfile(name.c_str(), &record));

        if ((record.ProfileType & PROFILE_TYPE_PERSISTENT) != 0)
            persistent.push_back(name);
        else if ((record.ProfileType & PROFILE_TYPE_PRELOGON) != 0)
            preLogon.push_back(name);
        else if ((record.ProfileType & PROFILE_TYPE_POSTLOGON) != 0)
            postLogon.push_back(name);
    }

    if (!preLogon.empty())
        outcome.Note(store.SetPreLogonList(ProfileNameList(preLogon).Get()));
    if (!postLogon.empty())
        outcome.Note(store.SetPostLogonList(ProfileNameList(postLogon).Get()));
    if (!persistent.empty())
        outcome.Note(store.SetPersistentList(ProfileNameList(persistent).Get()));
    return outcome.Get();
}

void CopyUserProfiles(CProfileMgrPrivate& store, FirstFailure& outcome)
{
    std::vector<std::string> names;
    outcome.Note(ReadProfileNames(PM_SCOPE_USER, names));
    if (names.empty())
        return;
    std::vector<Profile> records(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        outcome.Note(ReadProfile(names[i], PM_SCOPE_USER, records[i]));
    outcome.Note(store.SaveNewProfiles(records));

    std::optional<std::vector<std::string>> preferred;
    outcome.Note(ReadPreferredNames(preferred));
    if (preferred)
        outcome.Note(store.SetPreferredProfiles(ProfileNameList(*preferred).Get()));
}

// Without users there is nothing to do, and that is no failure.
bool HasUsers(CLogFile* log, const UserFolderWalk& walk, const char* lineWhenNone)
{
    if (!walk.Started() && !walk.Root().empty())
        Log(log, "%s", lineWhenNone);
    return walk.Started();
}

} // namespace

Result CProfileConverter::DowngradeDatabases(const char* version)
{
    if (!version)
        return RESULT_INVALID_PARAMETER;
    const std::string_view target = version;
    if (target != kVersion90 && target != kVersion100)
    {
        LogAfterBlank(m_pLog, "\t* This converter currently only supports the following profile database versions: ");
        Log(m_pLog, "\t\t%s", kVersion90);
        LogBeforeBlank(m_pLog, "\t\t%s", kVersion100);
        return RESULT_UNSUPPORTED_VERSION;
    }
    if (CommonAppDataFolder().empty() || !StartWalkingOperation(m_pLog, __func__))
        return RESULT_FAILED;
    if (target == kVersion100)
    {
        LogAfterBlank(m_pLog, "\tVersion 10.0.0 databases are saved!");
        LogBeforeBlank(m_pLog, "\t* CProfileConverter::DowngradeDatabases() completed!");
        return RESULT_OK;
    }
    const UserFolderWalk walk;
    if (!HasUsers(m_pLog, walk, "No profiles to convert!"))
        return RESULT_OK;

    const StoreServices services;
    FirstFailure outcome;
    for (const FolderEntry& entry : walk.Entries())
    {
        LogUserStart(m_pLog, entry.name);
        if (UserFolderWalk::IsUser(entry))
            outcome.Note(DowngradeStoresOf(entry.name, version));
        else if (!entry.IsFolder())
            LogNoProfileFolder(m_pLog, entry.name);
        LogUserEnd(m_pLog, entry.name, 0);
    }
    if (!walk.NoteUnnamedUsers(m_pLog, m_szAppDataLeaf))
        outcome.Note(RESULT_FAILED);
    outcome.Note(RenameProfileDatabases(version));
    if (GuiFeatureSet().IsBit18())
        outcome.Note(CopySharedDbToUserDb());

    Log(m_pLog, "\t* CProfileConverter::DowngradeDatabases() completed!");
    return outcome.Get();
}

Result CProfileConverter::DowngradeStoresOf(const std::string& user, const char* version)
{
    const std::string folder = ProductFolder(user, kSavedProfilesFolder);
    if (!IsMissing(folder) && !MayWorkIn(m_pLog, folder))
        return RESULT_FAILED;

    const auto announce = [&](const char* file, const char* kind) {
        const std::string path = JoinPath(folder, file);
        const bool exists = PathExists(path);
        if (exists)
            Log(m_pLog, "\tConverting %s profiles of user <%s> in folder %s", kind, user.c_str(), path.c_str());
        return exists;
    };
    if (!IsAllUsersEntry(user))
        return announce(kProfileDbFile, "user-based") ? DowngradeUserBasedProfiles100to90(user, version) : RESULT_OK;

    FirstFailure outcome;
    if (announce(kItProfileDbFile, "IT"))
        outcome.Note(DowngradeITProfiles100to90(user, version));
    if (announce(kProfileDbFile, "shared"))
        outcome.Note(DowngradeSharedProfiles100to90(user, version));
    return outcome.Get();
}

Result CProfileConverter::DowngradeITProfiles100to90(const std::string& user, const char* version)
{
    const StoreDowngrade downgrade(m_pLog, kAdministratorStore, ProductFolder(user, kSavedProfilesFolder), version);
    return downgrade.Prepare(m_completeCopies, [&](const StoreFiles& files) {
        if (!CITProfileXml::CreateInitialDatabase(files.temporary.c_str(), user.c_str()))
            return RESULT_FAILED;
        CITProfileMgr store(nullptr, user.c_str());
        if (const Result opened = store.OpenDatabase(files.temporary.c_str()); opened != RESULT_OK)
            return opened;
        const ProfileSession session(user.c_str(), nullptr, files.original.c_str(), PM_SCOPE_ADMINISTRATOR);
        return session ? CopyAdministratorProfiles(m_pLog, store) : session.OpenResult();
    });
}

Result CProfileConverter::DowngradeSharedProfiles100to90(const std::string& user, const char* version)
{
    if (!GuiFeatureSet().IsBit18())
        return RESULT_OK;
    const StoreDowngrade downgrade(m_pLog, kSharedStore, ProductFolder(user, kSavedProfilesFolder), version);
    return downgrade.Prepare(m_completeCopies, [&](const StoreFiles& files) {
        return CopyIntoUserStore(user, files.temporary, files.original.c_str(), nullptr);
    });
}

Result CProfileConverter::DowngradeUserBasedProfiles100to90(const std::string& user, const char* version)
{
    if (GuiFeatureSet().IsBit18())
        return RESULT_OK;
    const StoreDowngrade downgrade(m_pLog, kUserStore, ProductFolder(user, kSavedProfilesFolder), version);
    return downgrade.Prepare(m_completeCopies, [&](const StoreFiles& files) {
        return CopyIntoUserStore(UserNameOfFolder(user), files.temporary, nullptr, files.original.c_str());
    });
}

Result CProfileConverter::CopyIntoUserStore(const std::string& userName, const std::string& temporary,
                                            const char* sharedOriginal, const char* userOriginal)
{
    if (!CProfileXml::CreateInitialDb(temporary.c_str(), userName.c_str()))
        return RESULT_FAILED;
    CProfileMgrPrivate store(nullptr, userName.c_str(), nullptr);
    store.SetDbFilePath(temporary.c_str());
    if (const Result initialized = store.Initialize(); initialized != RESULT_OK)
        return initialized;
    const ProfileSession session(userName.c_str(), sharedOriginal, userOriginal, PM_SCOPE_USER);
    return session ? DowngradeUserProfiles(store) : session.OpenResult();
}

Result CProfileConverter::DowngradeUserProfiles(CProfileMgrPrivate& store)
{
    LogBetweenBlanks(m_pLog, "\t* CProfileConverter::DowngradeUserProfiles() started!");
    FirstFailure outcome;
    CopyUserProfiles(store, outcome);

    std::vector<std::string> servers;
    outcome.Note(ReadTrustedServers(servers));
    for (const std::string& server : servers)
        outcome.Note(store.AddTrustedServer(server.c_str()));

    std::vector<std::string> ssids;
    outcome.Note(ReadExcludedSsids(ssids));
    for (const std::string& ssid : ssids)
        outcome.Note(store.AddExcludedNetwork(ssid.c_str()));

    std::vector<CPacData> pacs;
    outcome.Note(ReadPacs(pacs));
    for (const CPacData& pac : pacs)
        outcome.Note(store.SavePac(&pac));

    LogBetweenBlanks(m_pLog, "\t* CProfileConverter::DowngradeUserProfiles() ended!");
    return outcome.Get();
}

Result CProfileConverter::RenameProfileDatabases(const char* version)
{
    if (!version)
        return RESULT_INVALID_PARAMETER;
    if (CommonAppDataFolder().empty() || !StartWalkingOperation(m_pLog, __func__))
        return RESULT_FAILED;
    const UserFolderWalk walk;
    if (!HasUsers(m_pLog, walk, "No profiles to convert!"))
        return RESULT_OK;

    FirstFailure outcome;
    for (const FolderEntry& entry : walk.Entries())
    {
        LogUserStart(m_pLog, entry.name);
        if (!UserFolderWalk::IsUser(entry))
            continue;
        const std::string folder = ProductFolder(entry.name, kSavedProfilesFolder);
        if (IsAllUsersEntry(entry.name))
        {
            outcome.Note(StoreDowngrade(m_pLog, kAdministratorStore, folder, version).Swap(m_completeCopies));
            outcome.Note(StoreDowngrade(m_pLog, kSharedStore, folder, version).Swap(m_completeCopies));
        }
        else
        {
            outcome.Note(StoreDowngrade(m_pLog, kUserStore, folder, version).Swap(m_completeCopies));
        }
    }
    Log(m_pLog, "\t* CProfileConverter::RenameProfileDatabases() completed!");
    return outcome.Get();
}

Result CProfileConverter::CopySharedDbToUserDb()
{
    const std::string commonFolder = JoinPath(CommonAppDataFolder(), kWirelessFolder, kSavedProfilesFolder);
    if (commonFolder.empty() || !StartWalkingOperation(m_pLog, __func__))
        return RESULT_FAILED;
    const UserFolderWalk walk;
    if (!HasUsers(m_pLog, walk, "No users to copy shared profile database to!"))
        return RESULT_OK;

    // Until it is swapped, the file is a 10.0 database, of no use to the users whose stores it would replace.
    const bool isSwapped =
        MayChangeFolder(commonFolder) && StoreDowngrade(m_pLog, kSharedStore, commonFolder, kVersion90).IsSwapped();
    const std::string shared = JoinPath(commonFolder, kProfileDbFile);
    Result result = RESULT_OK;
    for (const std::string& user : walk.Users())
    {
        const std::string folder = ProductFolder(user, kSavedProfilesFolder);
        if (!isSwapped || IsAllUsersEntry(user) || !MayWorkIn(m_pLog, folder))
            continue;
        const std::string target = JoinPath(folder, kProfileDbFile);
        const bool failed = PathExists(folder) && !CopyStore(m_pLog, shared, target);
        Log(m_pLog, "\tCopied shared profile DB %s to user-based profile DB %s.\n", shared.c_str(), target.c_str());
        if (failed)
        {
            Log(m_pLog, "\t<FAILED> The copy did not arrive; %s is kept as it is.", target.c_str());
            result = RESULT_FAILED;
        }
    }
    Log(m_pLog, "\t* CProfileConverter::CopySharedDbToUserDb() completed!");
    return result;
}
