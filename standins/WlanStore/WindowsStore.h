// Windows' WLAN store as the stand-in keeps it: a folder of profile XML files for each kind.
#pragma once

#include "platform/Path.h"
#include "standins/StandIn.h"

namespace standin
{

inline std::string WindowsStoreFolder(bool ofCpProfiles)
{
    return JoinPath(kFolder, "WindowsWlan", ofCpProfiles ? "Cp" : "Station");
}

} // namespace standin
