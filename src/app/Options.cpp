#include "app/Options.h"

#include "frame/LogFile.h"

#include <cstring>

namespace
{

struct Option
{
    std::string_view text;
    RunMode mode;
};

constexpr Option kOptions[] = {
    {"/Install", RunMode::Install},
    {"/Keep_As_Save 9.0.0", RunMode::KeepAs90},
    {"/Keep_As_Save 10.0.0", RunMode::KeepAs100},
    {"/Keep_As_Save 11.5.1", RunMode::KeepAs115},
    {"/Keep_As_Save 12.0.0", RunMode::KeepAs120},
    {"/Vista_Backup", RunMode::VistaBackup},
    {"/Vista_Restore", RunMode::VistaRestore},
    {"/Vista_Remove", RunMode::VistaRemove},
    {"/Fix_Win7_Migration", RunMode::FixWin7Migration},
};

constexpr size_t kLongestEcho = 2047;

bool IsBlank(char character)
{
    return character == ' ' || character == '\t';
}

} // namespace

const char* CommandTail(const char* commandLine)
{
    const char* tail = commandLine;
    if (*tail == '"')
    {
        tail = std::strchr(tail + 1, '"');
        tail = tail ? tail + 1 : commandLine + std::strlen(commandLine);
    }
    else
    {
        while (*tail != '\0' && !IsBlank(*tail))
            ++tail;
    }
    while (IsBlank(*tail))
        ++tail;
    return tail;
}

std::optional<RunMode> MatchOption(std::string_view commandTail)
{
    for (const Option& option : kOptions)
    {
        if (EqualsIgnoreCase(commandTail.substr(0, option.text.size()), option.text))
            return option.mode;
    }
    return std::nullopt;
}

void PrintUsage(CLogFile& log, const char* commandTail)
{
    log.WriteLine(Format("\tLaunched command: %s", commandTail).substr(0, kLongestEcho).c_str());
    log.WriteBlankLines(3);
    log.WriteLine("\tUsage:");
    log.WriteLine("\tThe pfMorphr.exe is launched with invalid command-line arguments!");
    log.WriteLine("\tpfMorpher.exe supports these valid command-line arguments:");
    log.WriteBlankLines(1);
    log.WriteLine("\t    pfMorphr.exe /Keep_As_Save <nn.nn.nn>");
    log.WriteBlankLines(1);
    log.WriteLine("\t    pfMorphr.exe /Install");
    log.WriteBlankLines(2);
}
