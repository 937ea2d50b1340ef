// PeerLink.dll, the personal-area-network library. Optional, and bound by name.
#pragma once

#include <windows.h>

#include <cstdint>

struct API_BUFFER_INFO;

struct PAN_ADAPTER_INFO
{
    uint8_t Details[1240];
    GUID InterfaceGuid;
};
static_assert(sizeof(PAN_ADAPTER_INFO) == 1256);

// 0 when the record was filled.
extern "C" uint32_t WifiPanGetPanAdapter(API_BUFFER_INFO* info, PAN_ADAPTER_INFO* adapter);
