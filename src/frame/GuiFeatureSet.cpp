#include "frame/GuiFeatureSet.h"

#include "frame/ProductNames.h"
#include "sdk/HiveKit.h"

GuiFeatureSet::GuiFeatureSet()
{
    CRegistryEx registry;
    registry.OpenOnly(HKEY_LOCAL_MACHINE, kGuiConfigurationKey, KEY_ALL_ACCESS);
    FeatureSet1 = registry.GetDWord(kFeatureSet1Value, 0);
    FeatureSet2 = registry.GetDWord(kFeatureSet2Value, 0);
    registry.Close();
}
