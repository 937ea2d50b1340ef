#include "standins/WlanStore/Manager.h"

#include "frame/ProductNames.h"
#include "frame/ResultCodes.h"
#include "frame/UserFolders.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "sdk/WlanStore.h"
#include "standins/StandIn.h"

std::optional<standin::ProfileManager> standin::g_manager;

namespace
{

constexpr DWORD kOneStoreForAllUsers = 1 << 18;

std::string StorePath(const std::string& user, const char* file)
{
    return JoinPath(UserAppDataFolder(user, kOldAppData), kWirelessFolder, kProfilesFolder, file);
}

// The profiles of "All Users" are the administrator's.
std::string UserStorePath(const std::string& user)
{
    if (user == kAllUsers)
        return StorePath(kAllUsers, kItProfileDbFile);
    const auto features = RegistryKey::Open(HKEY_LOCAL_MACHINE, kGuiConfigurationKey).ReadDword("FeatureSet1");
    return StorePath((features.value_or(0) & kOneStoreForAllUsers) != 0 ? kAllUsers : user, kProfileDbFile);
}

} // namespace

// A second manager is refused, so that a caller that forgets to destroy one is found out.
uint32_t CreateProfileMgr(const char* user, const GUID* cpInterface)
{
    if (standin::g_manager || standin::Fails("WlanStore.CreateProfileMgr"))
        return RESULT_FAILED;
    standin::g_manager = {user ? UserStorePath(user) : "", UserStorePath(kAllUsers), cpInterface != nullptr};
    return RESULT_OK;
}

// It cannot fail, but the process can end here, when all that the manager was given is in its files.
void DestroyProfileMgr()
{
    static_cast<void>(standin::Fails("WlanStore.DestroyProfileMgr"));
    standin::g_manager.reset();
}

CPacData::~CPacData()
{
    Wipe(PacKey);
}

CProfileNameArray::CProfileNameArray() = default;

CProfileNameArray::~CProfileNameArray() = default;
