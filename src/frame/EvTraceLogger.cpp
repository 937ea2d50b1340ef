#include "frame/EvTraceLogger.h"

#include "platform/Library.h"
#include "platform/Path.h"
#include "sdk/DiagLog.h"

#include <cstdio>
#include <cstring>

namespace
{

constexpr uint32_t kKind64 = 64;
constexpr uint32_t kStandardKind = 65;
constexpr size_t kLongestTrace = 4095;

uint32_t g_lastRegisteredHandle;

// One for each module that traces.
const CTraceSwitch g_traceSwitches[9];

} // namespace

CEvTraceLogger::~CEvTraceLogger()
{
    if (m_handle != 0)
        IgnoreExceptions([this] { UnRegisterEvTrace(m_handle); });
    g_lastRegisteredHandle = 0;
}

bool CEvTraceLogger::Register(const char* name)
{
    if (m_handle != 0)
        return true;

    EV_TRACE_NAME_BLOCK block = {};
    SetField(block.Name, OrEmpty(name));
    uint32_t handle = 0;
    // The conversions do not need the trace library, so its absence is caught here too.
    try
    {
        if (FAILED(RegisterEvTrace(&handle, &block)))
            return false;
    }
    catch (...)
    {
        return false;
    }
    m_handle = g_lastRegisteredHandle = handle;
    return true;
}

HRESULT CEvTraceLogger::Trace(uint32_t code, const char* text) const
{
    return Send(kStandardKind, code, text);
}

HRESULT CEvTraceLogger::TraceKind64(const char* text, uint32_t code) const
{
    return Send(kKind64, code, text);
}

HRESULT CEvTraceLogger::TraceTwoStrings(uint32_t code, const char* first, const char* second) const
{
    if (!first || !second || (m_handle != 0 && std::strlen(first) + std::strlen(second) > kLongestTrace))
        return E_FAIL;
    char text[kLongestTrace + 1];
    std::snprintf(text, sizeof(text), "%s %s", first, second);
    return Trace(code, text);
}

HRESULT CEvTraceLogger::TraceStringNumber(uint32_t code, const char* text, uint32_t number) const
{
    if (!text || (m_handle != 0 && std::strlen(text) > kLongestTrace))
        return E_FAIL;
    char line[kLongestTrace + 1];
    std::snprintf(line, sizeof(line), "%s %u", text, number);
    return Trace(code, line);
}

HRESULT CEvTraceLogger::Send(uint32_t kind, uint32_t code, const char* text) const
{
    if (OrEmpty(text).empty())
        return E_FAIL;
    try
    {
        return m_handle != 0 ? EvTraceString(m_handle, kind, code, text, nullptr, nullptr, 0) : S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}

CTraceSwitch::CTraceSwitch()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    const std::string file = LeafName(FieldText(path)).substr(0, sizeof(moduleName) - 1);
    SetField(moduleName, file.substr(0, FindLastChar(file, '.')));
    CharUpperA(moduleName);

    char value[256] = {};
    GetEnvironmentVariableA(Format("TALVO_TRACE_%s", moduleName).c_str(), value, sizeof(value));
    enabled = FieldText(value) != "0";
}

void TracePrintf(const char* /*format*/, ...) {}

void ProfileTrace(const char* /*format*/, ...) {}
