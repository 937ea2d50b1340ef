// A run that ends early is finished by the next. On each road that changes data, every library call in turn is made to
// fail, and then made to end the process. After that run nothing is lost: everything is whole in its old place or in
// its new one. After one undisturbed run more, everything is in its new place, and what the product's user did in
// between is still there.
#include "platform/Registry.h"
#include "tests/support/Installation.h"
#include "tests/support/LegacyFiles.h"
#include "tests/support/SecureDbs.h"
#include "tests/support/WindowsWlan.h"

#include <functional>
#include <set>

namespace
{

const std::string kUser = "bob";

enum class Place
{
    Nowhere,
    Old,
    New,
};

// Where each thing on the machine is whole now.
using Places = std::map<std::string, Place>;
using Survey = std::function<Places()>;

// What a road's machine holds, how to look it over, and what the product's user may change between the two runs.
struct Layout
{
    Survey survey;
    // Makes the change where there is something to change, and answers how to see that it is still there.
    std::function<Survey()> meanwhile = [] { return [] { return Places(); }; };
};

Place PlaceOf(bool isInOld, bool isInNew)
{
    return isInNew ? Place::New : isInOld ? Place::Old : Place::Nowhere;
}

Lines ThingsIn(const Places& places, Place place)
{
    Lines things;
    for (const auto& [thing, where] : places)
    {
        if (where == place)
            things.push_back(thing);
    }
    return things;
}

// layOut fills a new machine.
void SurviveEveryFault(const char* option, const std::function<Layout(const Machine&)>& layOut)
{
    const Share share = MyShare();
    std::set<Snapshot> recoveredFrom;
    for (const std::string action : {"fail", "exit"})
    {
        for (int nthCall = share.first;; nthCall += share.step)
        {
            const Machine machine;
            // It has no part in this, and starting it is a third of the work of a run.
            RemoveTree(machine.binFolder + "WlanAgent.exe");
            const Layout layout = layOut(machine);
            REQUIRE(ThingsIn(layout.survey(), Place::New) == Lines{});

            std::optional<Fault> fault(std::in_place, action.c_str(), nthCall);
            machine.Run(option);
            const std::string call = fault->Hit();
            fault.reset();
            INFO(action, " at call ", nthCall, ", ", call);
            CHECK(ThingsIn(layout.survey(), Place::Nowhere) == Lines{});
            if (call.empty())
            {
                CHECK(ThingsIn(layout.survey(), Place::Old) == Lines{});
                break;
            }

            // Many faults leave the very same bytes behind, and the second run has nothing else to go by.
            if (!recoveredFrom.insert(machine.Data()).second)
                continue;
            const Survey changes = layout.meanwhile();
            machine.Run(option);
            Places places = layout.survey();
            places.merge(changes());
            INFO("after the second run");
            CHECK(ThingsIn(places, Place::Nowhere) == Lines{});
            CHECK(ThingsIn(places, Place::Old) == Lines{});
        }
    }
}

// The profile that the product's user adds to a store of the profile manager.
const std::string kUsersOwn = "Cafe";

StoreContent WithoutUsersOwn(StoreContent content)
{
    std::erase_if(content.profiles, [](const Profile& record) { return FieldText(record.Name) == kUsersOwn; });
    return content;
}

std::optional<StoreContent> ReadWithoutUsersOwn(const std::string& store)
{
    const std::optional<StoreContent> content = StoreContent::Read(store);
    return content ? std::optional(WithoutUsersOwn(*content)) : std::nullopt;
}

// Adds a profile to each of these stores that the library has begun.
std::function<Survey()> AddUsersOwn(const Lines& stores)
{
    return [=] {
        Lines changed;
        for (const std::string& store : stores)
        {
            std::optional<StoreContent> content = StoreContent::Read(store);
            if (!content)
                continue;
            SetField(content->profiles.emplace_back().Name, kUsersOwn);
            REQUIRE(content->Write(store));
            changed.push_back(store);
        }
        return [=] {
            Places places;
            for (const std::string& store : changed)
            {
                const auto content = StoreContent::Read(store);
                places["the user's own profile in " + store] = PlaceOf(false, content && content->Find(kUsersOwn));
            }
            return places;
        };
    };
}

bool Holds(const std::string& iniFile, const IniMap& values)
{
    return MissingFrom(iniFile, values).empty();
}

// A store that did not move has been put back into the live folder, or is still in the saved one.
bool IsEitherStore(const Machine& machine, const std::string& user, const char* file, const auto& isIt)
{
    return isIt(SavedStore(machine, user, file)) || isIt(LiveStore(machine, user, file));
}

Layout LayOutLegacy(const Machine& machine)
{
    WriteLegacyFolder(machine, kUser, {"Work", "Home"});
    WriteLegacyFolder(machine, kAllUsers, {"Gate"});
    const IniMap policies = PutSavedSsoPolicies();

    const Survey survey = [&machine, policies] {
        const auto user = StoreContent::Read(LiveStore(machine, kUser)).value_or(StoreContent());
        const auto common =
            StoreContent::Read(LiveStore(machine, kAllUsers, kItProfileDbFile)).value_or(StoreContent());
        const auto hasKey = [](const Profile* record) { return record && FieldText(record->Wep1) == "0123456789"; };

        Places places = {
            {"policies", PlaceOf(RegistryKeyExists(kSavedTree), Holds(ItSettingsPath(machine), policies))}};
        const auto add = [&](const std::string& owner, const char* file, bool hasArrived) {
            places[owner + ' ' + file] = PlaceOf(PathExists(LegacyFile(machine, owner, file)), hasArrived);
        };
        add(kUser, "Work.profile", hasKey(user.Find("Work")));
        add(kUser, "Home.profile", hasKey(user.Find("Home")));
        add(kUser, "PreferredProfile.lst", user.preferred == Lines{"Work", "Home"});
        add(kUser, "LastProfile.txt", user.lastApplied == Lines{"Work"});
        add(kAllUsers, "Gate.profile", hasKey(common.Find("Gate")));
        add(kAllUsers, "PreferredProfile.lst", common.preLogon == Lines{"Gate"});
        return places;
    };
    return {survey, AddUsersOwn({LiveStore(machine, kUser), LiveStore(machine, kAllUsers, kItProfileDbFile)})};
}

// A saved 9.x goes through every step that a direct upgrade does, and has its folders renamed first.
Layout LayOutSaved9x(const Machine& machine)
{
    const StoreContent own = SampleUserStore(kUser, 2);
    const StoreContent administrator = SampleAdministratorStore();
    PutSettings9x(machine, {kUser}, kSettingsFolder);
    Write90UserStore(LiveStore(machine, kUser), kUser, own);
    Write90AdministratorStore(LiveStore(machine, kAllUsers, kItProfileDb90File), administrator);

    const Survey survey = [=, &machine] {
        const auto isOwn = [&](const std::string& path) { return Read90UserStore(path, kUser) == own; };
        const auto isAdministrators = [&](const std::string& path) {
            return Read90AdministratorStore(path) == administrator;
        };
        const std::string settings = UserSettingsPath(machine, kUser);
        const bool hasOwnValues = Holds(settings, UserSettings9x(kUser));
        return Places{
            {"user's store", PlaceOf(IsEitherStore(machine, kUser, kProfileDbFile, isOwn),
                                     ReadWithoutUsersOwn(LiveStore(machine, kUser)) == AsMigrated(own))},
            {"administrator's store",
             PlaceOf(IsEitherStore(machine, kAllUsers, kItProfileDb90File, isAdministrators),
                     ReadWithoutUsersOwn(LiveStore(machine, kAllUsers, kItProfileDbFile)) == administrator)},
            {"user's settings", PlaceOf(hasOwnValues, hasOwnValues && Holds(settings, {{"OWA/SharedFolder", "3"}}))},
            {"administrator's settings", PlaceOf(Holds(ItSettingsPath(machine), ItSettings9x()),
                                                 Holds(ItSettingsPath(machine), ItSettingsCarried()))},
        };
    };
    return {survey, AddUsersOwn({LiveStore(machine, kUser), LiveStore(machine, kAllUsers, kItProfileDbFile)})};
}

// The store is the user's own, or the machine-wide one in the folder of "All Users".
Layout LayOutSaved100(const Machine& machine, const std::string& owner)
{
    const StoreContent own = SampleUserStore(kUser, 2);
    const StoreContent administrator = SampleAdministratorStore();
    PutSettings10x(machine, {kUser});
    own.Write(SavedStore(machine, owner));
    administrator.Write(SavedStore(machine, kAllUsers, kItProfileDbFile));

    return {[=, &machine] {
        const std::string store = SavedStore(machine, owner);
        const std::string settings = UserSettingsPath(machine, kUser, kSavedSettingsFolder);
        const std::string itSettings = ItSettingsPath(machine, kSavedSettingsFolder);
        const bool hasOldSettings = Holds(settings, UserSettings10x(kUser));
        return Places{
            {"user's store",
             PlaceOf(StoreContent::Read(store) == own, Read90UserStore(store, owner) == AsDowngraded(own))},
            {"administrator's store",
             PlaceOf(StoreContent::Read(SavedStore(machine, kAllUsers, kItProfileDbFile)) == administrator,
                     Read90AdministratorStore(SavedStore(machine, kAllUsers, kItProfileDb90File)) == administrator)},
            {"user's settings", PlaceOf(hasOldSettings, !hasOldSettings && Holds(settings, UserSettings9x(kUser)))},
            {"administrator's settings",
             PlaceOf(Holds(itSettings, ItSettings10x()), Holds(itSettings, ItSettingsCarried("IT_SETTINGS")))},
        };
    }};
}

Layout LayOutSecureDbs(const Machine& machine, DbForm target)
{
    const SecureDbs databases(machine, DbForm::V120);
    // One user is enough here.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kFoldersKey + std::string("NT AUTHORITY"));
    return {[=] {
        Places places;
        for (const SecureDb* db : {&databases.user, &databases.shared, &databases.administrator})
        {
            // The shared database is set aside in place of being re-keyed.
            const DbForm form = db->Form();
            places[db->path] =
                PlaceOf(form != DbForm::Damaged, form == (db == &databases.shared ? DbForm::V115 : target));
        }
        return places;
    }};
}

Layout LayOutWindowsWlan(const Machine& machine, bool inBackups)
{
    const WindowsWlan wlan(machine);
    inBackups ? wlan.FillBackups() : wlan.FillStore();
    return {[=] {
        const bool isWhole = wlan.Lost().empty();
        const bool hasLeft = NamesIn(inBackups ? wlan.stationBackup : wlan.stationStore).empty() &&
                             NamesIn(inBackups ? wlan.cpBackup : wlan.cpStore).empty();
        return Places{{"Windows' profiles", PlaceOf(isWhole, isWhole && hasLeft)}};
    }};
}

} // namespace

TEST_CASE("faults: installing over legacy files" * On("xp64*2"))
{
    SurviveEveryFault(kInstall, LayOutLegacy);
}

TEST_CASE("faults: installing over 9.0" * On("win7*3"))
{
    SurviveEveryFault(kInstall, LayOutSaved9x);
}

TEST_CASE("faults: down to 9.0" * On("xp64*4"))
{
    SurviveEveryFault(kDowngradeTo90, [](const Machine& machine) { return LayOutSaved100(machine, kUser); });
}

TEST_CASE("faults: down to 9.0 with a machine-wide store" * On("win7*4"))
{
    SurviveEveryFault(kDowngradeTo90, [](const Machine& machine) {
        machine.SetFeatureBit(18);
        return LayOutSaved100(machine, kAllUsers);
    });
}

TEST_CASE("faults: down to 10.0" * On("win7*8"))
{
    SurviveEveryFault("/Keep_As_Save 10.0.0",
                      [](const Machine& machine) { return LayOutSecureDbs(machine, DbForm::V100); });
}

TEST_CASE("faults: down to 11.5" * On("win7*4"))
{
    SurviveEveryFault("/Keep_As_Save 11.5.1",
                      [](const Machine& machine) { return LayOutSecureDbs(machine, DbForm::V115); });
}

TEST_CASE("faults: backing up and restoring Windows' profiles" * On("vista*2"))
{
    SurviveEveryFault("/Vista_Backup", [](const Machine& machine) { return LayOutWindowsWlan(machine, false); });
    SurviveEveryFault("/Vista_Restore", [](const Machine& machine) { return LayOutWindowsWlan(machine, true); });
}
