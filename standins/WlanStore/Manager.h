// The profile manager library's current manager.
#pragma once

#include <optional>
#include <string>

namespace standin
{

struct ProfileManager
{
    std::string userStore; // the files of the two scopes
    std::string administratorStore;
    bool servesCpProfiles = false;
};

// Empty outside CreateProfileMgr and DestroyProfileMgr.
extern std::optional<ProfileManager> g_manager;

} // namespace standin
