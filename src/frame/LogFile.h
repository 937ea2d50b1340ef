// The log of a run: "pfmorphr.log" in the install folder. No secret is ever written to it.
#pragma once

#include "platform/Handle.h"
#include "platform/Text.h"

#include <optional>
#include <string>

// Lines are on the disk as soon as they are written. Without a log file every write answers false and the run goes
// on. A write leaves the thread's last error alone, so LogLastError may follow the line that it explains.
class CLogFile
{
public:
    // Creates the file anew, and keeps every other opener out.
    CLogFile();
    virtual ~CLogFile() = default;

    bool WriteLine(const char* text);
    bool WriteLine2(const char* first, const char* second);
    // The code follows the text as four raw bytes, not as digits.
    bool WriteLineWithCode(const char* text, DWORD code);
    bool WriteBlankLines(int count);
    // Two lines, the code and Windows' description; nothing when the last error is 0.
    bool LogLastError();

private:
    bool Write(std::string_view bytes);
    bool EndLine(std::string_view text);

    UniqueHandle m_file;
};

// The registry reader for the steps that cannot count on the registry library.
class CLimitedRegistry
{
public:
    virtual ~CLimitedRegistry() = default;

    // The value as text, whatever its type. Nothing unless it fits bufferSize bytes, 511 at most, with its terminator.
    static std::optional<std::string> ReadString(HKEY root, const char* subKey, const char* valueName,
                                                 DWORD bufferSize);
};

// For holders of a log pointer: with a null log these do nothing.
void Log(CLogFile* log, const char* format, ...) PRINTF_LIKE(2, 3);
void LogAfterBlank(CLogFile* log, const char* format, ...) PRINTF_LIKE(2, 3);
void LogBeforeBlank(CLogFile* log, const char* format, ...) PRINTF_LIKE(2, 3);
void LogBetweenBlanks(CLogFile* log, const char* format, ...) PRINTF_LIKE(2, 3);
void LogBlank(CLogFile* log, int count = 1);
void LogLastError(CLogFile* log);
