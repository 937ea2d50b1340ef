// The personal-area-network library, of a machine that has one CP adapter.
#include "sdk/PeerLink.h"

#include "sdk/WlanStore.h"
#include "standins/StandIn.h"

uint32_t WifiPanGetPanAdapter(API_BUFFER_INFO* info, PAN_ADAPTER_INFO* adapter)
{
    if (info->Version != API_VERSION || info->Size != sizeof(*adapter) ||
        standin::Fails("PeerLink.WifiPanGetPanAdapter"))
        return 1;
    *adapter = {{}, {0x0C9A11ED, 0x5EED, 0x4C0D, {0x9E, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}}};
    return 0;
}
