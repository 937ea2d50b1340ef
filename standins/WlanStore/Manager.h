// The profile manager library's current manager.
#pragma once

#include <optional>
#include <string>

namespace standin
{

struct ProfileManager
{
    std::string user; // empty for the running one
    bool servesCpProfiles = false;
};

// Empty outside CreateProfileMgr and DestroyProfileMgr.
extern std::optional<ProfileManager> g_manager;

} // namespace standin
