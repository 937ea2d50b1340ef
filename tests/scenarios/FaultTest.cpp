// Nothing is lost. On each road that changes data, every library call in turn is made to fail, and then made to end
// the process. After that run, and after an undisturbed one, everything is whole in its old place or in its new one.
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

// layOut fills a new machine, and answers how to look it over.
void SurviveEveryFault(const char* option, const std::function<Survey(const Machine&)>& layOut)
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
            const Survey survey = layOut(machine);
            REQUIRE(ThingsIn(survey(), Place::New) == Lines{});

            std::optional<Fault> fault(std::in_place, action.c_str(), nthCall);
            machine.Run(option);
            const std::string call = fault->Hit();
            fault.reset();
            INFO(action, " at call ", nthCall, ", ", call);
            CHECK(ThingsIn(survey(), Place::Nowhere) == Lines{});
            if (call.empty())
            {
                CHECK(ThingsIn(survey(), Place::Old) == Lines{});
                break;
            }

            // Many faults leave the very same bytes behind, and the second run has nothing else to go by.
            if (!recoveredFrom.insert(machine.Data()).second)
                continue;
            machine.Run(option);
            CHECK_MESSAGE(ThingsIn(survey(), Place::Nowhere) == Lines{}, "after the second run");
        }
    }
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

Survey LayOutLegacy(const Machine& machine)
{
    WriteLegacyFolder(machine, kUser, {"Work", "Home"});
    WriteLegacyFolder(machine, kAllUsers, {"Gate"});
    const IniMap policies = PutSavedSsoPolicies();

    return [&machine, policies] {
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
}

// A saved 9.x goes through every step that a direct upgrade does, and has its folders renamed first.
Survey LayOutSaved9x(const Machine& machine)
{
    const StoreContent own = SampleUserStore(kUser, 2);
    const StoreContent administrator = SampleAdministratorStore();
    PutSettings9x(machine, {kUser}, kSettingsFolder);
    Write90UserStore(LiveStore(machine, kUser), kUser, own);
    Write90AdministratorStore(LiveStore(machine, kAllUsers, kItProfileDb90File), administrator);

    return [=, &machine] {
        const auto isOwn = [&](const std::string& path) { return Read90UserStore(path, kUser) == own; };
        const auto isAdministrators = [&](const std::string& path) {
            return Read90AdministratorStore(path) == administrator;
        };
        const std::string settings = UserSettingsPath(machine, kUser);
        const bool hasOwnValues = Holds(settings, UserSettings9x(kUser));
        return Places{
            {"user's store", PlaceOf(IsEitherStore(machine, kUser, kProfileDbFile, isOwn),
                                     StoreContent::Read(LiveStore(machine, kUser)) == AsMigrated(own))},
            {"administrator's store",
             PlaceOf(IsEitherStore(machine, kAllUsers, kItProfileDb90File, isAdministrators),
                     StoreContent::Read(LiveStore(machine, kAllUsers, kItProfileDbFile)) == administrator)},
            {"user's settings", PlaceOf(hasOwnValues, hasOwnValues && Holds(settings, {{"OWA/SharedFolder", "3"}}))},
            {"administrator's settings", PlaceOf(Holds(ItSettingsPath(machine), ItSettings9x()),
                                                 Holds(ItSettingsPath(machine), ItSettingsCarried()))},
        };
    };
}

// The store is the user's own, or the machine-wide one in the folder of "All Users".
Survey LayOutSaved100(const Machine& machine, const std::string& owner)
{
    const StoreContent own = SampleUserStore(kUser, 2);
    const StoreContent administrator = SampleAdministratorStore();
    PutSettings10x(machine, {kUser});
    own.Write(SavedStore(machine, owner));
    administrator.Write(SavedStore(machine, kAllUsers, kItProfileDbFile));

    return [=, &machine] {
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
    };
}

Survey LayOutSecureDbs(const Machine& machine, DbForm target)
{
    const SecureDbs databases(machine, DbForm::V120);
    // One user is enough here.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kFoldersKey + std::string("NT AUTHORITY"));
    return [=] {
        Places places;
        for (const SecureDb* db : {&databases.user, &databases.shared, &databases.administrator})
        {
            // The shared database is set aside in place of being re-keyed.
            const DbForm form = db->Form();
            places[db->path] =
                PlaceOf(form != DbForm::Damaged, form == (db == &databases.shared ? DbForm::V115 : target));
        }
        return places;
    };
}

Survey LayOutWindowsWlan(const Machine& machine, bool inBackups)
{
    const WindowsWlan wlan(machine);
    inBackups ? wlan.FillBackups() : wlan.FillStore();
    return [=] {
        const bool isWhole = wlan.Lost().empty();
        const bool hasLeft = NamesIn(inBackups ? wlan.stationBackup : wlan.stationStore).empty() &&
                             NamesIn(inBackups ? wlan.cpBackup : wlan.cpStore).empty();
        return Places{{"Windows' profiles", PlaceOf(isWhole, isWhole && hasLeft)}};
    };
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
