#include "tests/support/Installation.h"

void Put9xInstallation(const Machine& machine, const Lines& users, size_t profilesEach)
{
    PutSettings9x(machine, users);
    Write90AdministratorStore(SavedStore(machine, kAllUsers, kItProfileDb90File), SampleAdministratorStore());
    for (const std::string& user : users)
        Write90UserStore(SavedStore(machine, user), user, SampleUserStore(user, profilesEach));
}

void SaveInstallation(const Machine& machine)
{
    SaveFolders(machine, kSettingsFolder);
    SaveFolders(machine, kProfilesFolder);
}
