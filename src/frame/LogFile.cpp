#include "frame/LogFile.h"

#include "frame/ProductNames.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Registry.h"

namespace
{

constexpr size_t kLongestErrorLine = 4095;

void LogPadded(CLogFile* log, int blanksBefore, int blanksAfter, const char* format, va_list arguments)
    PRINTF_LIKE(4, 0);

void LogPadded(CLogFile* log, int blanksBefore, int blanksAfter, const char* format, va_list arguments)
{
    if (!log)
        return;
    const DWORD error = GetLastError();
    log->WriteBlankLines(blanksBefore);
    log->WriteLine(FormatV(format, arguments).c_str());
    log->WriteBlankLines(blanksAfter);
    SetLastError(error);
}

} // namespace

CLogFile::CLogFile()
{
    const auto folder = CLimitedRegistry::ReadString(HKEY_LOCAL_MACHINE, kProductKey, kInstallDirValue, MAX_PATH);
    const std::string path = JoinPath(folder.value_or(""), "pfmorphr.log");
    if (PathFits(path))
    {
        m_file = UniqueHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    }
}

bool CLogFile::WriteLine(const char* text)
{
    return EndLine(text);
}

bool CLogFile::WriteLine2(const char* first, const char* second)
{
    return Write(first) && EndLine(second);
}

bool CLogFile::WriteLineWithCode(const char* text, DWORD code)
{
    return Write(text) && EndLine({reinterpret_cast<const char*>(&code), sizeof(code)});
}

bool CLogFile::WriteBlankLines(int count)
{
    bool written = false;
    for (int i = 0; i < count; ++i)
        written = Write("\r\n");
    return written;
}

bool CLogFile::LogLastError()
{
    const DWORD error = GetLastError();
    if (error == ERROR_SUCCESS)
        return true;

    UniqueLocalText description;
    if (!FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                        reinterpret_cast<char*>(description.Put()), 0, nullptr))
        return false;

    return EndLine(Format("\tWindows error code: %lu", error)) &&
           EndLine(Format("\tWindows error description: %s", description.Get()).substr(0, kLongestErrorLine));
}

bool CLogFile::Write(std::string_view bytes)
{
    const DWORD error = GetLastError();
    const bool written = m_file && WriteAll(m_file.Get(), bytes);
    SetLastError(error);
    return written;
}

bool CLogFile::EndLine(std::string_view text)
{
    const bool written = Write(text);
    Write("\r\n");
    return written;
}

std::optional<std::string> CLimitedRegistry::ReadString(HKEY root, const char* subKey, const char* valueName,
                                                        DWORD bufferSize)
{
    const size_t limit = std::min<size_t>(bufferSize, kLongestRegistryText);
    std::optional<std::string> text = RegistryKey::Open(root, subKey).ReadText(valueName, limit);
    return text && text->size() < limit ? text : std::nullopt;
}

// A variadic function cannot hand its arguments on without this preamble.
#define LOG_PADDED(blanksBefore, blanksAfter)                                                                          \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    LogPadded(log, blanksBefore, blanksAfter, format, arguments);                                                      \
    va_end(arguments)

void Log(CLogFile* log, const char* format, ...)
{
    LOG_PADDED(0, 0);
}

void LogAfterBlank(CLogFile* log, const char* format, ...)
{
    LOG_PADDED(1, 0);
}

void LogBeforeBlank(CLogFile* log, const char* format, ...)
{
    LOG_PADDED(0, 1);
}

void LogBetweenBlanks(CLogFile* log, const char* format, ...)
{
    LOG_PADDED(1, 1);
}

void LogBlank(CLogFile* log, int count)
{
    if (log)
        log->WriteBlankLines(count);
}

void LogLastError(CLogFile* log)
{
    if (log)
        log->LogLastError();
}
