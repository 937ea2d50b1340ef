// What each option does, and how it comes to its exit code.
#pragma once

#include "app/Options.h"

#include <cstdint>

class CAppSettingConverter;
class CProfileConverter;

// Beside these, a result code of frame/ResultCodes.h can be the exit code, RESULT_OK included.
constexpr uint32_t EXIT_DONE = 0;
constexpr uint32_t EXIT_CANNOT_RUN = 1;
constexpr uint32_t EXIT_SETTINGS_FAILED = 2;

// The objects that live for the whole run.
struct Converters
{
    CLogFile& log;
    CProfileConverter& profiles;
    CAppSettingConverter& settings;
};

struct Outcome
{
    uint32_t exitCode;
    bool logsProgramEnd = true;
};

// The profile converter has been initialised.
Outcome RunSelectedMode(RunMode mode, const Converters& run);
