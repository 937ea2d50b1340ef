// 9.0 databases on drive C:, written and read as text without the help of the store's own classes.
#pragma once

#include "frame/ProfileRecord.h"
#include "frame/ResultCodes.h"
#include "tests/support/Machine.h"

// In place of a user's name, for the administrator's database.
constexpr char kAdminStoreText[] = "7C41E09B52DA";

void PutXmlStore(const std::string& path, const std::string& user, std::string_view document);
std::string GetXmlStore(const std::string& path, const std::string& user);

// A record with the defaults, and an SSID that is its name.
Profile NamedProfile(std::string_view name, uint32_t type = PROFILE_TYPE_USER);

// The texts, or the names of the summaries, that a manager's pair of walk operations hands out.
template <class Manager, class Owner>
Lines Walked(Manager& manager, Result (Owner::*first)(char*, uint32_t), Result (Owner::*next)(char*, uint32_t))
{
    Lines names;
    char name[MAX_PATH];
    for (auto step = first; (manager.*step)(name, sizeof(name)) == RESULT_OK; step = next)
        names.push_back(name);
    return names;
}

template <class Manager>
Lines Walked(Manager& manager, Result (Manager::*first)(PROFILE_INFO*), Result (Manager::*next)(PROFILE_INFO*))
{
    Lines names;
    PROFILE_INFO info;
    for (auto step = first; (manager.*step)(&info) == RESULT_OK; step = next)
        names.push_back(info.Name);
    return names;
}

template <class Manager>
Lines ProfileNames(Manager& manager)
{
    return Walked(manager, &Manager::GetFirstProfileName, &Manager::GetNextProfileName);
}
