// ./dev demo: a 9.x installation up and down again. Every line is read from the machine and then checked.
#include "frame/ResultCodes.h"
#include "tests/support/Installation.h"

#include <cstdio>

namespace
{

const Lines kUsers = {"alice", "bob", "carol"};

enum class Generation
{
    Old,       // 9.x, as it was found
    Current,   // after "/Install"
    Downgraded // 9.x again
};

void Show(const char* what, const std::string& text, bool isAsExpected)
{
    std::printf("    %-24s %s%s\n", what, text.c_str(), isAsExpected ? "" : "   <-- MISMATCH");
    CHECK(isAsExpected);
}

void ShowStore(const std::string& owner, const std::string& path, const std::optional<StoreContent>& found,
               const StoreContent& expected)
{
    const std::string place = LeafName(ParentPath(path)) + '\\' + LeafName(path);
    Show((owner + "'s profiles").c_str(), Format("%-32s %s", place.c_str(), found ? Describe(*found).c_str() : "none"),
         found == expected);
}

void ShowSettings(const std::string& owner, const std::string& path, const IniMap& own)
{
    const std::string place = LeafName(ParentPath(path)) + '\\' + LeafName(path);
    const size_t intact = own.size() - MissingFrom(path, own).size();
    Show((owner + "'s settings").c_str(),
         Format("%-32s %zu keys, %zu of %zu own values", place.c_str(), ReadIni(path).size(), intact, own.size()),
         intact == own.size());
}

void ShowMachine(const Machine& machine, const char* title, Generation generation)
{
    std::printf("  %s\n", title);
    const bool isCurrent = generation == Generation::Current;
    const char* const settingsFolder = isCurrent ? kSettingsFolder : kSavedSettingsFolder;
    for (const std::string& user : kUsers)
    {
        const StoreContent own = SampleUserStore(user);
        const std::string path = isCurrent ? LiveStore(machine, user) : SavedStore(machine, user);
        if (isCurrent)
            ShowStore(user, path, StoreContent::Read(path), AsMigrated(own));
        else
            ShowStore(user, path, Read90UserStore(path, user), generation == Generation::Old ? own : AsDowngraded(own));
        ShowSettings(user, UserSettingsPath(machine, user, settingsFolder), UserSettings9x(user));
    }

    const std::string path = isCurrent ? LiveStore(machine, kAllUsers, kItProfileDbFile)
                                       : SavedStore(machine, kAllUsers, kItProfileDb90File);
    ShowStore("administrator", path, isCurrent ? StoreContent::Read(path) : Read90AdministratorStore(path),
              SampleAdministratorStore());
    ShowSettings("administrator", ItSettingsPath(machine, settingsFolder),
                 ItSettingsCarried(isCurrent ? "CHICKEN_BITS" : "IT_SETTINGS"));
}

void RunAndShow(const Machine& machine, const char* option, uint32_t expectedExitCode, const std::string& logName)
{
    const RunResult run = machine.Run(option);
    PutFile(BuildPath("demo\\" + logName), run.log);
    std::printf("  Run\n");
    Show("exit code", Format("0x%08X", run.exitCode), run.exitCode == expectedExitCode);
    Show("log", Format("%spfmorphr.log, copied to build/demo/%s", machine.installFolder.c_str(), logName.c_str()),
         !run.log.empty() && !run.Logged("<FAILED>"));
}

} // namespace

TEST_CASE("demo")
{
    const Machine machine;
    Put9xInstallation(machine, kUsers);

    std::printf("\npfMorphr.exe %s\n", kInstall);
    ShowMachine(machine, "Before: 9.x, saved by the installer", Generation::Old);
    RunAndShow(machine, kInstall, 0, "install.log");
    ShowMachine(machine, "After", Generation::Current);

    std::printf("\npfMorphr.exe %s\n", kDowngradeTo90);
    ShowMachine(machine, "Before: the installer is about to save these folders", Generation::Current);
    SaveInstallation(machine);
    RunAndShow(machine, kDowngradeTo90, RESULT_OK, "downgrade.log");
    ShowMachine(machine, "After: 9.x again", Generation::Downgraded);
    std::printf("\nEvery record was compared whole, secrets included.\n");
}
