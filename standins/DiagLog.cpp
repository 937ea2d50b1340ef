// The event-trace library. Each trace is a line of the journal "DiagLog": name|kind|code|text.
#include "sdk/DiagLog.h"

#include "platform/Text.h"
#include "standins/StandIn.h"

#include <map>

namespace
{

std::map<uint32_t, std::string> g_clients;
uint32_t g_lastHandle;

} // namespace

HRESULT RegisterEvTrace(uint32_t* handle, const EV_TRACE_NAME_BLOCK* name)
{
    if (standin::Fails("DiagLog.RegisterEvTrace"))
        return E_FAIL;
    *handle = ++g_lastHandle;
    g_clients[*handle] = FieldText(name->Name);
    return S_OK;
}

HRESULT EvTraceString(uint32_t handle, uint32_t kind, uint32_t code, const char* text, const void* /*reserved1*/,
                      const void* /*reserved2*/, uint8_t /*reserved3*/)
{
    if (!g_clients.contains(handle) || standin::Fails("DiagLog.EvTraceString"))
        return E_HANDLE;
    standin::Record("DiagLog", Format("%s|%u|%08X|%s", g_clients[handle].c_str(), kind, code, text));
    return S_OK;
}

HRESULT UnRegisterEvTrace(uint32_t handle)
{
    return g_clients.erase(handle) != 0 ? S_OK : E_HANDLE;
}
