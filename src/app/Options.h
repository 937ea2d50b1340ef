// The command line: one option out of nine.
#pragma once

#include <optional>
#include <string_view>

class CLogFile;

enum class RunMode
{
    Install = 0,
    KeepAs90 = 1,
    KeepAs120 = 2,
    VistaBackup = 3,
    VistaRestore = 4,
    VistaRemove = 5,
    KeepAs100 = 6,
    KeepAs115 = 7,
    FixWin7Migration = 8,
};

// The mode of the option that the command tail begins with, in any case. What follows the option is ignored.
std::optional<RunMode> MatchOption(std::string_view commandTail);

void PrintUsage(CLogFile& log, const char* commandTail);
