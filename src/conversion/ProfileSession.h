// A session of the profile manager library, and what is read through it.
#pragma once

#include "frame/ProfileRecord.h"
#include "frame/ResultCodes.h"
#include "sdk/WlanStore.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Closed on every way out.
class ProfileSession
{
public:
    // On the user store of the current profile manager.
    ProfileSession() : ProfileSession(nullptr, nullptr, nullptr, PM_SCOPE_USER) {}
    // On the database file that one of the two paths names.
    ProfileSession(const char* user, const char* sharedPath, const char* path, uint32_t scope);
    ProfileSession(const ProfileSession&) = delete;
    ProfileSession& operator=(const ProfileSession&) = delete;
    ~ProfileSession();

    explicit operator bool() const { return !Failed(m_result); }
    // The library's answer to the opening.
    Result OpenResult() const { return m_result; }

private:
    Result m_result;
};

// Runs one call in a session of its own, and answers its result or that of the session that did not open.
Result InOwnSession(const std::function<Result()>& call);

// The reads of the open session. A list that the library reports as empty or not found is RESULT_OK and no items.

// Fails unless the library has a name for each profile that it counts.
Result ReadProfileNames(uint32_t scope, std::vector<std::string>& names);
// As the library hands it out, its secrets as they are stored.
Result ReadStoredProfile(const std::string& name, uint32_t scope, Profile& record);
// Whether the library has a profile of that name, and in each field what record has.
bool HoldsProfile(const Profile& record, uint32_t scope);
// With its secrets deciphered.
Result ReadProfile(const std::string& name, uint32_t scope, Profile& record);
// Left without a value when the library has no such list.
Result ReadPreferredNames(std::optional<std::vector<std::string>>& names);
Result ReadTrustedServers(std::vector<std::string>& names);
Result ReadExcludedSsids(std::vector<std::string>& ssids);
Result ReadPacs(std::vector<CPacData>& pacs);
