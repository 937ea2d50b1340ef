// ./dev bench: the time and the peak memory of the two long modes, beside a run that does nothing.
#include "frame/ResultCodes.h"
#include "tests/support/Installation.h"

#include <cstdio>

namespace
{

constexpr size_t kProfilesEach = 20;
// Of a user's, in the live folder that a move puts back as it was.
constexpr int kFilesInFolder = 40000;
constexpr double kMegabyte = 1024 * 1024;

void PrintRow(int users, const char* option, const RunResult& run, const RunResult& idle)
{
    std::printf("%5d  %-21s %7.2f %7.1f %9.2f %8.1f %9.1f\n", users, option, run.seconds, run.seconds / idle.seconds,
                run.seconds - idle.seconds, run.peakMemory / kMegabyte,
                (static_cast<double>(run.peakMemory) - idle.peakMemory) / kMegabyte);
    std::fflush(stdout);
}

} // namespace

TEST_CASE("bench")
{
    constexpr char kIdle[] = "/Keep_As_Save 12.0.0";
    // The first program on a machine also starts its desktop.
    Machine().Run(kIdle);

    std::printf("%zu profiles for each user\n\n", kProfilesEach);
    std::printf("users  option                seconds  x idle  s > idle  peak MB  MB > idle\n");
    for (const int userCount : {1, 50, 200})
    {
        const Machine machine;
        Lines users;
        for (int i = 0; i < userCount; ++i)
            users.push_back(Format("user%03d", i));
        Put9xInstallation(machine, users, kProfilesEach);

        const RunResult idle = machine.Run(kIdle);
        PrintRow(userCount, kIdle, idle, idle);
        PrintRow(userCount, kInstall, machine.Run(kInstall), idle);
        SaveInstallation(machine);
        PrintRow(userCount, kDowngradeTo90, machine.Run(kDowngradeTo90), idle);

        // The figures count only when the work was done.
        for (const std::string& user : users)
        {
            REQUIRE(Read90UserStore(SavedStore(machine, user), user) ==
                    AsDowngraded(SampleUserStore(user, kProfilesEach)));
        }
    }

    // What a user keeps in a folder must not decide how long the run takes. A saved folder without its store is given
    // back its name, past every file that the live folder held before.
    const Machine machine;
    Put9xInstallation(machine, {"bob"});
    RemoveTree(SavedStore(machine, "bob"));
    const std::string live = machine.Wireless("bob", kProfilesFolder);
    FillFolder(live, kFilesInFolder);
    std::printf("\n%d files in a live profile folder\n", kFilesInFolder);
    const RunResult idle = machine.Run(kIdle);
    const RunResult run = machine.Run(kInstall);
    PrintRow(1, kInstall, run, idle);
    CHECK(run.Logged("is getting deleted"));
    CHECK(NamesIn(live).size() == kFilesInFolder);
}
