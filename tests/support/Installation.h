// A whole 9.x installation, settings and stores, as the installer leaves it for "/Install".
#pragma once

#include "tests/support/Settings.h"
#include "tests/support/Stores.h"

constexpr char kInstall[] = "/Install";
constexpr char kDowngradeTo90[] = "/Keep_As_Save 9.0.0";

// Each user has UserSettings9x and SampleUserStore; the administrator ItSettings9x and SampleAdministratorStore.
void Put9xInstallation(const Machine& machine, const Lines& users, size_t profilesEach = 3);

// What the installer does before a downgrade.
void SaveInstallation(const Machine& machine);
