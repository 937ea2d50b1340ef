// DiagLog.dll, the event-trace library.
#pragma once

#include <windows.h>

#include <cstdint>

struct EV_TRACE_NAME_BLOCK
{
    char Name[256];
    uint8_t Reserved[512];
};
static_assert(sizeof(EV_TRACE_NAME_BLOCK) == 768);

extern "C"
{
    // Negative on failure; otherwise *handle is not 0.
    HRESULT RegisterEvTrace(uint32_t* handle, const EV_TRACE_NAME_BLOCK* name);
    HRESULT EvTraceString(uint32_t handle, uint32_t kind, uint32_t code, const char* text, const void* reserved1,
                          const void* reserved2, uint8_t reserved3);
    HRESULT UnRegisterEvTrace(uint32_t handle);
}
