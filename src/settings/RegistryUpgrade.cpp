// The registry's share of a change between 9.x and the current generation.
#include "platform/Registry.h"
#include "settings/SettingsPlaces.h"
#include "settings/VantuSetting.h"

namespace
{

constexpr char kZeroConfigValue[] = "MSZCFG";

void DeleteSavedValues(const char* subKey, std::initializer_list<const char*> names)
{
    const RegistryKey key = RegistryKey::Create(HKEY_LOCAL_MACHINE, SavedProductKey(subKey), KEY_ALL_ACCESS);
    for (const char* name : names)
        key.DeleteValue(name);
}

} // namespace

LSTATUS CVantuSetting::CleanSavedRegistry()
{
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, SavedProductKey("Policies"));
    DeleteSavedValues(kFrameworkSubKey, {kInstalledVersionValue, kFrameworkPasswordValue});
    DeleteSavedValues(kGuiSubKey, {kZeroConfigValue});
    return DeleteRegistryTree(HKEY_LOCAL_MACHINE, SavedProductKey("ConnMgr"));
}

void CVantuSetting::UpgradeRegistry9xTo10x(bool /*direct*/)
{
    Log(m_pLog, "Updagrading Registry Settings from 9x to 10x");

    const DWORD wifiControl = GetRegDword(ProductKey(R"(Install\[Install])"), "dwUpgradeWiFiCtrl");
    const std::string policyKey = Format(R"(%s\Policies\Domain)", kProductKey);
    WriteRegDword(HKEY_LOCAL_MACHINE, ProductKey(kGuiSubKey), kZeroConfigValue, wifiControl);
    WriteRegDword(HKEY_LOCAL_MACHINE, policyKey, kZeroConfigValue, wifiControl);
    LogBetweenBlanks(m_pLog, "\tAdded MSZCFDG field");

    if (RegistryKey::Create(HKEY_LOCAL_MACHINE, policyKey, KEY_ALL_ACCESS))
        LogBetweenBlanks(m_pLog, "\tAdded Policies folder!");
    LogBetweenBlanks(m_pLog, "Registry Settings update completed!");
}
