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

// What follows the program's name on a command line, by Windows' rules: a quoted name ends at its closing quote, an
// unquoted one at the first blank or tab, and the blanks and tabs after it are skipped. The name may hold any byte.
// The toolchain's start-up code stops an unquoted name at the first byte above 127 instead, so WinMain's own
// argument is not used.
const char* CommandTail(const char* commandLine);

// The mode of the option that the command tail begins with, in any case. What follows the option is ignored.
std::optional<RunMode> MatchOption(std::string_view commandTail);

void PrintUsage(CLogFile& log, const char* commandTail);
