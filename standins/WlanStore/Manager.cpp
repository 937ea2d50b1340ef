#include "standins/WlanStore/Manager.h"

#include "frame/ResultCodes.h"
#include "platform/Text.h"
#include "sdk/WlanStore.h"
#include "standins/StandIn.h"

std::optional<standin::ProfileManager> standin::g_manager;

// A second manager is refused, so that a caller that forgets to destroy one is found out.
uint32_t CreateProfileMgr(const char* user, const GUID* cpInterface)
{
    if (standin::g_manager || standin::Fails("WlanStore.CreateProfileMgr"))
        return RESULT_FAILED;
    standin::g_manager = {std::string(OrEmpty(user)), cpInterface != nullptr};
    return RESULT_OK;
}

void DestroyProfileMgr()
{
    standin::g_manager.reset();
}

CPacData::~CPacData()
{
    Wipe(PacKey);
}

CProfileNameArray::CProfileNameArray() = default;

CProfileNameArray::~CProfileNameArray() = default;
