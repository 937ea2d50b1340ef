// The event trace, which is where the profile store reports; it does not write the log.
#pragma once

#include "platform/Text.h"

#include <cstdint>

// A client of the event-trace library. Until Register succeeds, traces answer 0 and go nowhere. A text that is null
// or too long answers E_FAIL. Nothing here throws.
class CEvTraceLogger
{
public:
    CEvTraceLogger() = default;
    CEvTraceLogger(const CEvTraceLogger&) = delete;
    CEvTraceLogger& operator=(const CEvTraceLogger&) = delete;
    virtual ~CEvTraceLogger();

    // The name is cut to 255 characters. A client that is registered stays as it is.
    bool Register(const char* name);

    // These two refuse an empty text as well.
    HRESULT Trace(uint32_t code, const char* text) const;
    HRESULT TraceKind64(const char* text, uint32_t code) const;

    // The text, a blank, and the second text or the number.
    HRESULT TraceTwoStrings(uint32_t code, const char* first, const char* second) const;
    HRESULT TraceStringNumber(uint32_t code, const char* text, uint32_t number) const;

private:
    HRESULT Send(uint32_t kind, uint32_t code, const char* text) const;

    uint32_t m_handle = 0;
};

// Off when the environment variable TALVO_TRACE_<moduleName> is "0". No trace consults it.
struct CTraceSwitch
{
    CTraceSwitch();

    char moduleName[16] = {};
    bool enabled = true;
};

// Diagnostic texts that are of use only under a debugger. Both discard them.
void TracePrintf(const char* format, ...) PRINTF_LIKE(1, 2);
void ProfileTrace(const char* format, ...) PRINTF_LIKE(1, 2);
