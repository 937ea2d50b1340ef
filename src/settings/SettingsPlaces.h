// Where the settings are kept, live and saved.
#pragma once

#include "frame/ProductNames.h"
#include "platform/Path.h"

// Under HKEY_LOCAL_MACHINE. The uninstaller leaves the product key under this name.
constexpr char kSavedProductKey[] = R"(SOFTWARE\Orvik\Wireless.sav)";

inline std::string ProductKey(std::string_view subKey)
{
    return JoinPath(kProductKey, subKey);
}

inline std::string SavedProductKey(std::string_view subKey)
{
    return JoinPath(kSavedProductKey, subKey);
}

// Subkeys of both.
constexpr char kFrameworkSubKey[] = R"(AppFramework\Settings)";
constexpr char kGuiSubKey[] = "GuiConfiguration";

// Later generations keep the framework's values here instead.
constexpr char kCommonFrameworkKey[] = R"(SOFTWARE\Orvik\WirelessCommon\AppFramework\Settings)";
constexpr char kInstalledVersionValue[] = "ZelvanVersion";
constexpr char kFrameworkPasswordValue[] = "ZWFramework";

inline std::string SettingsFolderIn(const std::string& appData)
{
    return JoinPath(appData, kWirelessFolder, kSettingsFolder);
}

inline std::string SavedSettingsFolderIn(const std::string& appData)
{
    return JoinPath(appData, kWirelessFolder, kSavedSettingsFolder);
}

// Of a user's file.
constexpr char kOwaSection[] = "OWA";
constexpr char kAgentSection[] = "WlanAgent";
// Of the administrator's file.
constexpr char kItSection[] = "IT_SETTINGS";
