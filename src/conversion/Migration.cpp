// CProfileConverter: the 9.0 stores, from the saved profile folders into the profile manager. A store is deleted
// only when everything in it has arrived.
#include "conversion/ProfileConverter.h"

#include "conversion/ProfileSession.h"
#include "conversion/StoreFolders.h"
#include "frame/EvTraceLogger.h"
#include "frame/GuiFeatureSet.h"
#include "frame/ProductNames.h"
#include "frame/StorageFolders.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "store/ITProfileMgr.h"
#include "store/ProfileMgrPrivate.h"

#include <memory>
#include <unordered_set>

namespace
{

constexpr char kTraceName[] = "PfMorphr 9.0 to 10.0";
constexpr size_t kLongestRenameLine = 260;
constexpr uint32_t kServerNameSize = 256;
constexpr const char* kDatabaseFiles[] = {kProfileDbFile, kItProfileDbFile, kItProfileDb90File, kSharedBackupDbFile};

// One user's two profile folders, and the way back from a move that failed.
class UserMove
{
public:
    UserMove(CLogFile* log, std::string savedFolder, std::string liveFolder)
        : saved(std::move(savedFolder)), live(std::move(liveFolder)), m_log(log)
    {
        const FolderListing listing = ListFolder(live);
        m_isLiveListed = listing.Complete();
        for (const FolderEntry& entry : listing.entries)
            m_liveBefore.insert(FoldCase(entry.name));
    }

    // False, with a line in the log, for a user who is to be left alone.
    bool MayBegin(const std::string& user) const
    {
        if (!MayWorkIn(m_log, saved) || !MayWorkIn(m_log, live))
            return false;
        // The library would write over a 9.0 store, whose file has the name of its own.
        const std::string common = GuiFeatureSet().IsBit18() ? CStorageFolders().GetProfilesFolder() : "";
        const bool ownIsInTheWay = Holds90UserStore(live) || PathExists(JoinPath(live, kItProfileDb90File)) ||
                                   RecordedTargetVersion(live) == kVersion90;
        if (!ownIsInTheWay && !Holds90UserStore(common))
            return true;
        Log(m_log, "\t<FAILED> The folder %s still holds a 9.0 store; the folders of user <%s> are kept as they are.",
            (ownIsInTheWay ? live : common).c_str(), user.c_str());
        return false;
    }

    // Deletes what the library has put into the live folder since this object was made, and frees that folder's name
    // for the saved one if nothing else is in it.
    void UndoLibraryWrites() const
    {
        LogAfterBlank(m_log, "\tProfile folder  %s  is getting deleted", live.c_str());
        const auto wasThere = [&](const std::string& name) {
            return !m_isLiveListed || m_liveBefore.contains(FoldCase(name));
        };
        RemoveFiles(live, "*", wasThere);
        if (PathExists(saved))
            RemoveEmptyFolder(live);
    }

    // Whatever is left of the saved folder goes back to where the 9.0 product looks for it, if that name is free.
    void RenameBack() const
    {
        if (PathExists(live))
            return;
        LogAfterBlank(m_log, "\tProfile folder  %s  is getting renamed back to %s", saved.c_str(), live.c_str());
        static_cast<void>(RenamePath(saved, live));
    }

    const std::string saved;
    const std::string live;

private:
    CLogFile* m_log;
    // What the live folder held, by FoldCase, so that the comparison takes one pass however full the folder is.
    std::unordered_set<std::string> m_liveBefore;
    bool m_isLiveListed = false;
};

// Loads a user's store under the first of the user texts that stores get written under.
std::unique_ptr<CProfileMgrPrivate> LoadUserStore(CEvTraceLogger& tracer, const std::string& user,
                                                  const std::string& path)
{
    const auto managerFor = [&](const char* userText) {
        auto store = std::make_unique<CProfileMgrPrivate>(&tracer, userText, nullptr);
        store->SetDbFilePath(path.c_str());
        return store;
    };

    const std::string bareUser = UserNameOfFolder(user);
    std::vector<const char*> userTexts = {user.c_str()};
    if (bareUser != user)
        userTexts.push_back(bareUser.c_str());
    if (GuiFeatureSet().IsBit18())
        userTexts.insert(userTexts.end(), {kAllUsers, nullptr});

    for (const char* userText : userTexts)
    {
        if (auto store = managerFor(userText); store->InitializeWithoutRecovery() == RESULT_OK)
            return store;
    }

    // A damaged store is repaired from its backup, and that counts as a failure. A database of a later generation
    // is not damaged, and its companion file is no backup.
    if (IsSecureDatabase(path))
        return nullptr;
    auto store = managerFor(user.c_str());
    return store->Initialize() == RESULT_OK ? std::move(store) : nullptr;
}

// Hands each entry of one of a store's walks to take, until take answers false.
template <class Entry, class First, class Next, class Take>
void WalkEntries(FirstFailure& outcome, First first, Next next, Take take)
{
    Entry entry = {};
    Result step = first(entry);
    while (step == RESULT_OK && take(entry))
        step = next(entry);
    if (step != RESULT_END_OF_LIST)
        outcome.Note(step);
}

using TextStep = Result (CProfileMgrPrivate::*)(char*, uint32_t);

template <uint32_t Size, class Take>
void WalkTexts(FirstFailure& outcome, CProfileMgrPrivate& store, TextStep first, TextStep next, Take take)
{
    using Text = std::array<char, Size>;
    WalkEntries<Text>(
        outcome, [&](Text& text) { return (store.*first)(text.data(), Size); },
        [&](Text& text) { return (store.*next)(text.data(), Size); }, [&](Text& text) { return take(text.data()); });
}

template <class Entry, class Take>
void WalkRecords(FirstFailure& outcome, CProfileMgrPrivate& store, Result (CProfileMgrPrivate::*first)(Entry*),
                 Result (CProfileMgrPrivate::*next)(Entry*), Take take)
{
    WalkEntries<Entry>(
        outcome, [&](Entry& entry) { return (store.*first)(&entry); },
        [&](Entry& entry) { return (store.*next)(&entry); }, take);
}

// A database that was not moved, or a copy of one: the shared store, one that a failed downgrade has kept, one that
// was set aside.
bool IsOtherDatabase(const std::string& name, const std::string& movedStore)
{
    const auto beginsName = [&](std::string_view file) { return EqualsIgnoreCase(name.substr(0, file.size()), file); };
    return !EqualsIgnoreCase(name, movedStore) && !EqualsIgnoreCase(name, movedStore + kBackupSuffix) &&
           std::ranges::any_of(kDatabaseFiles, beginsName);
}

// Whether the library has each profile of the store as the store has it, as after an import that a run cut short had
// made. The library has no read of the administrator's lists, which arrive with the profiles in one call, and name
// only profiles of the store.
bool HoldsEveryProfile(CITProfileMgr& store)
{
    const ProfileSession session(nullptr, nullptr, nullptr, PM_SCOPE_ADMINISTRATOR);
    if (!session)
        return false;
    PROFILE_INFO summary;
    for (Result step = store.GetFirstProfileInfo(&summary); step != RESULT_END_OF_LIST;
         step = store.GetNextProfileInfo(&summary))
    {
        Profile record;
        if (step != RESULT_OK || store.GetProfileRecord(summary.Name, &record) != RESULT_OK ||
            !HoldsProfile(record, PM_SCOPE_ADMINISTRATOR))
            return false;
    }
    return true;
}

// A move that failed gives the folder back to the name where the 9.0 product looks for it. Where the installer has
// not renamed it again, as it does before a saved installation is taken up, the next run does so, unless the product
// has begun to keep its own databases there.
void TakeUpStoreGivenBack(CLogFile* log, const std::string& saved, const std::string& live, const char* store)
{
    const bool holdsOnly90 = PathExists(JoinPath(live, store)) && !IsSecureDatabase(JoinPath(live, store)) &&
                             !PathExists(JoinPath(live, kItProfileDbFile)) &&
                             (IsMissing(JoinPath(live, kProfileDbFile)) || Holds90UserStore(live));
    if (!IsMissing(saved) || !holdsOnly90 || !MayWorkIn(log, live))
        return;
    LogAfterBlank(log, "\tProfile folder  %s  is getting renamed to %s", live.c_str(), saved.c_str());
    static_cast<void>(RenamePath(live, saved));
}

void LogStoreKept(CLogFile* log, const std::string& user, Result reason, bool& hasKept)
{
    hasKept = true;
    Log(log, "\t<FAILED> Not all profiles of user <%s> were moved (%08X); the 9.0 store is kept.", user.c_str(),
        reason);
}

} // namespace

void CProfileConverter::RenameOrgFoldersToSav()
{
    const UserFolderWalk walk;
    if (!walk.Started() && !walk.Root().empty())
    {
        LogBlank(m_pLog);
        LogSearchFailure(m_pLog, walk);
    }
    for (const std::string& user : walk.Users())
    {
        const std::string live = ProductFolder(user, kProfilesFolder);
        // A run that was cut short may have converted this user already.
        const bool isConverted =
            IsSecureDatabase(JoinPath(live, IsAllUsersEntry(user) ? kItProfileDbFile : kProfileDbFile));
        if (isConverted || !MayWorkIn(m_pLog, live) || RenamePath(live, ProductFolder(user, kSavedProfilesFolder)))
            continue;
        const std::string line = Format("\tFailed to rename .org folder %s to .sav folder", live.c_str());
        LogAfterBlank(m_pLog, "%s", line.substr(0, kLongestRenameLine).c_str());
    }
}

Result CProfileConverter::Convert()
{
    if (CommonAppDataFolder().empty() || !StartWalkingOperation(m_pLog, __func__))
        return RESULT_FAILED;
    const UserFolderWalk walk;
    if (!CanWalk(m_pLog, walk))
        return RESULT_FAILED;

    const StoreServices services;
    Convert90to100ForAllUser();

    Result lastStatus = RESULT_FAILED;
    for (const FolderEntry& entry : walk.Entries())
    {
        LogUserStart(m_pLog, entry.name);
        std::optional<Result> status;
        if (UserFolderWalk::IsUser(entry) && IsAllUsersEntry(entry.name))
        {
            const std::string saved = ProductFolder(entry.name, kSavedProfilesFolder);
            LogAfterBlank(m_pLog, "\t IT Profile  szProfileFileName %s ",
                          (PathExists(saved) ? saved : ProductFolder(entry.name, kProfilesFolder)).c_str());
            continue;
        }
        if (UserFolderWalk::IsUser(entry))
            status = MigrateUser(entry.name);
        else if (!entry.IsFolder())
            LogNoProfileFolder(m_pLog, entry.name);
        lastStatus = status.value_or(lastStatus);
        LogUserEnd(m_pLog, entry.name, status == RESULT_OK);
    }
    if (!walk.NoteUnnamedUsers(m_pLog, m_szAppDataLeaf))
        lastStatus = RESULT_FAILED;
    Log(m_pLog, "\t* CProfileConverter::Convert() completed!");
    return lastStatus;
}

std::optional<Result> CProfileConverter::MigrateUser(const std::string& user)
{
    TakeUpStoreGivenBack(m_pLog, ProductFolder(user, kSavedProfilesFolder), ProductFolder(user, kProfilesFolder),
                         kProfileDbFile);
    const UserMove move(m_pLog, ProductFolder(user, kSavedProfilesFolder), ProductFolder(user, kProfilesFolder));
    if (!move.MayBegin(user) || !PathExists(move.saved))
        return std::nullopt;

    const std::string store = JoinPath(move.saved, kProfileDbFile);
    LogAfterBlank(m_pLog, "\tConverting Profile folder %s ...", store.c_str());
    if (!PathExists(store))
    {
        LogAfterBlank(m_pLog, "\tUser Profile folder %s does not exist", store.c_str());
        move.UndoLibraryWrites();
        move.RenameBack();
        return RESULT_FAILED;
    }

    const auto onException = [&] {
        LogAfterBlank(m_pLog, "\tCaught exception converting the profles");
        return RESULT_FAILED;
    };
    const Result result = Guard([&] { return MoveUserStore(user, store); }, onException);
    if (result == RESULT_OK)
    {
        RemoveMovedStore(move.saved, {kProfileDbFile, kUserTempFile, kProfileDbFile});
        move.RenameBack();
        return RESULT_OK;
    }

    LogStoreKept(m_pLog, user, result, m_hasKept90Store);
    // A name that was taken is no reason to take back the profiles that did arrive.
    if (result != RESULT_PROFILE_EXISTS)
    {
        move.UndoLibraryWrites();
        move.RenameBack();
    }
    return RESULT_FAILED;
}

void CProfileConverter::RemoveMovedStore(const std::string& savedFolder, const StoreFiles& files)
{
    // A migration records a user's store under the administrator's keys too.
    RecordConversion(savedFolder, kVersion90, kVersion100, kItStoreKeys, files);
    LogAfterBlank(m_pLog, "\tRemoving Profile folder %s after convert.", savedFolder.c_str());
    RemoveFolder(savedFolder, [&](const std::string& name) { return IsOtherDatabase(name, files.original); });
}

Result CProfileConverter::MoveUserStore(const std::string& user, const std::string& path)
{
    const ProfileMgrScope manager(*this, user.c_str(), ProfileKind::Station);
    if (!manager)
    {
        LogAfterBlank(m_pLog, "\tError in initializing the profilemgr InitProfileMgr");
        return RESULT_FAILED;
    }

    CEvTraceLogger tracer;
    tracer.Register(kTraceName);
    const std::unique_ptr<CProfileMgrPrivate> store = LoadUserStore(tracer, user, path);
    if (!store)
    {
        LogAfterBlank(m_pLog, "\tCProfileMgrPrivate::Intializing failed");
        return RESULT_FAILED;
    }

    const Result result = ConvertProfileList90To100(*store);
    if (result != RESULT_OK)
        LogAfterBlank(m_pLog, "\tConvertProfileList90To100() failed");
    return result;
}

Result CProfileConverter::ConvertProfileList90To100(CProfileMgrPrivate& store)
{
    using Store = CProfileMgrPrivate;
    FirstFailure outcome;

    WalkTexts<sizeof(Profile::Name)>(outcome, store, &Store::GetFirstProfileName, &Store::GetNextProfileName,
                                     [&](const char* name) { return MoveProfile(store, name, outcome); });

    WalkTexts<kServerNameSize>(outcome, store, &Store::GetFirstTrustedServer, &Store::GetNextTrustedServer,
                               [&](const char* name) { return outcome.Note(AddTSListEntry(name)); });

    WalkRecords(outcome, store, &Store::GetFirstPacSkip, &Store::SkipNextPac,
                [&](const CPacData& pac) { return outcome.Note(SetPac(&pac)); });

    std::vector<std::string> preferred;
    WalkRecords(outcome, store, &Store::GetFirstPreferredProfile, &Store::GetNextPreferredProfile,
                [&](const PROFILE_INFO& summary) {
                    preferred.emplace_back(FieldText(summary.Name));
                    return true;
                });
    // These two replace what the library has, which a move that has failed already must not do.
    if (outcome.Get() == RESULT_OK && !preferred.empty())
        outcome.Note(SavePreferredProfileList(ProfileNameList(preferred).Get(), 0, PM_LIST_USER));
    if (Profile last; outcome.Get() == RESULT_OK && store.GetLastProfileRecord(&last) == RESULT_OK)
        outcome.Note(InOwnSession([&] { return SaveLastAppliedProfile(&last); }));

    WalkTexts<sizeof(Profile::Ssid)>(outcome, store, &Store::GetFirstExcludedNetwork, &Store::GetNextExcludedNetwork,
                                     [&](const char* ssid) { return outcome.Note(AddToExcludeList(ssid, 1)); });
    return outcome.Get();
}

bool CProfileConverter::MoveProfile(CProfileMgrPrivate& store, const char* name, FirstFailure& outcome)
{
    Profile record;
    if (!outcome.Note(store.GetProfile(name, &record)))
        return true;
    if (record.Dot1xEnabled != 0 && !UsesPreSharedKey(record))
        record.ProfileApplyOptions |= APPLY_MIGRATED_DOT1X;

    const ProfileSession session;
    if (!outcome.Note(session.OpenResult()))
        return true;
    // The library may change the record that it is given.
    Profile given = record;
    const Result saved = SaveProfile(&given, 0);
    // A run that was cut short may have moved this very profile already.
    if (saved == RESULT_PROFILE_EXISTS && (HoldsProfile(record, PM_SCOPE_USER) || HoldsProfile(given, PM_SCOPE_USER)))
        return true;
    return outcome.Note(saved) || saved == RESULT_PROFILE_EXISTS;
}

Result CProfileConverter::Convert90to100ForAllUser()
{
    if (CommonAppDataFolder().empty() || !StartWalkingOperation(m_pLog, __func__))
        return RESULT_FAILED;
    const UserFolderWalk walk;
    if (!CanWalk(m_pLog, walk))
        return RESULT_FAILED;

    Result status = RESULT_FAILED;
    for (const FolderEntry& entry : walk.Entries())
    {
        LogUserStart(m_pLog, entry.name);
        if (!entry.IsDots())
            LogAfterBlank(m_pLog, "\t======================= 1 User: %s =======================", entry.name.c_str());
        if (!entry.IsFolder())
            LogNoProfileFolder(m_pLog, entry.name);
        if (UserFolderWalk::IsUser(entry))
        {
            LogAfterBlank(m_pLog,
                          "\tszProfileFileName: %s =====", ProductFolder(entry.name, kSavedProfilesFolder).c_str());
            if (!IsAllUsersEntry(entry.name))
                continue;
            status = MigrateAdministrator(entry.name);
        }
        LogUserEnd(m_pLog, entry.name, UserFolderWalk::IsUser(entry) && status == RESULT_OK);
    }
    Log(m_pLog, "\t* CProfileConverter::Convert90to100ForAllUser() completed!");
    return status;
}

Result CProfileConverter::MigrateAdministrator(const std::string& user)
{
    TakeUpStoreGivenBack(m_pLog, ProductFolder(user, kSavedProfilesFolder), ProductFolder(user, kProfilesFolder),
                         kItProfileDb90File);
    const UserMove move(m_pLog, ProductFolder(user, kSavedProfilesFolder), ProductFolder(user, kProfilesFolder));
    const std::string store = JoinPath(move.saved, kItProfileDb90File);
    LogAfterBlank(m_pLog, "\tIT Profile  szProfileFileName %s ", store.c_str());
    if (!move.MayBegin(user))
        return RESULT_FAILED;

    const bool hasStore = PathExists(store);
    Result status = RESULT_FAILED;
    if (hasStore)
    {
        LogAfterBlank(m_pLog, "\tConverting profiles of user <%s> in folder %s", user.c_str(), store.c_str());
        status = Guard([&] { return MoveAdministratorStore(user, store); }, [] { return RESULT_FAILED; });
    }
    else
    {
        Log(m_pLog, "\tProfiles of user <%s> in folder %s does not exist!", user.c_str(), store.c_str());
    }

    if (status == RESULT_OK)
        RemoveMovedStore(move.saved, {kItProfileDb90File, kItTempFile, kItProfileDbFile});

    LogAfterBlank(m_pLog, "\tszExistingFolder  %s ", move.live.c_str());
    if (hasStore && status != RESULT_OK)
        LogStoreKept(m_pLog, user, status, m_hasKept90Store);
    if (Failed(status))
        move.UndoLibraryWrites();
    // The library is about to keep the machine-wide store in the live folder, under the name that the 9.0 one has.
    if (!GuiFeatureSet().IsBit18() || !Holds90UserStore(move.saved))
        move.RenameBack();
    return status;
}

Result CProfileConverter::MoveAdministratorStore(const std::string& user, const std::string& path)
{
    const ProfileMgrScope manager(*this, user.c_str(), ProfileKind::Station);
    if (!manager)
        return RESULT_FAILED;
    LogAfterBlank(m_pLog, "\tInitProfileMgr ");

    CEvTraceLogger tracer;
    tracer.Register(kTraceName);
    CITProfileMgr store(&tracer, user.c_str());

    char exported[MAX_PATH] = {};
    if (GetTempFileNameA(ParentPath(path).c_str(), "tmp", 0, exported) == 0)
    {
        LogLastError(m_pLog);
        return RESULT_FAILED;
    }
    const ScopeExit removeExported([&] { RemoveFile(exported); });

    // Opening it first makes sure that the file exported is the one that will be deleted.
    if (store.OpenDatabase(path.c_str()) != RESULT_OK || store.ExportDatabase(exported) != RESULT_OK)
        return RESULT_FAILED;
    LogAfterBlank(m_pLog, "\tExportDatabase %s", exported);

    if (!Failed(InOwnSession([&] { return ImportItProfileDb90to100(exported); })))
    {
        LogAfterBlank(m_pLog, "\tImportItProfileDb90to100 %s", exported);
        return RESULT_OK;
    }
    if (!HoldsEveryProfile(store))
        return RESULT_FAILED;
    LogAfterBlank(m_pLog, "\tThe profiles of %s are in the profile manager already.", path.c_str());
    return RESULT_OK;
}
