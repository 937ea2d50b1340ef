// INI files, through Windows' private-profile functions.
#pragma once

#include "platform/File.h"

#include <optional>
#include <span>
#include <string>

struct IniValue
{
    const char* section;
    const char* key;
    std::string text;
};

// An INI file to read. Windows answers the default for a file that it cannot open just as for a missing key, so a
// caller that is going to replace or delete the file asks IsUnreadable first. The file is held open, and cannot
// change or be replaced, while this object lives.
class IniReader
{
public:
    explicit IniReader(const std::string& path);

    bool IsOpen() const { return static_cast<bool>(m_file); }
    bool IsMissing() const { return m_missing; }
    bool IsUnreadable() const { return !IsOpen() && !IsMissing(); }

    // The value as it fits a buffer of bufferSize bytes, or the default.
    std::string ReadText(const char* section, const char* key, const char* defaultText, DWORD bufferSize) const;
    // The same, but nothing for a missing key. An empty value is a value.
    std::optional<std::string> FindText(const char* section, const char* key, DWORD bufferSize) const;
    int ReadInt(const char* section, const char* key, int defaultNumber = 0) const;

private:
    std::string m_path;
    UniqueHandle m_file;
    bool m_missing;
};

// The next content of an INI file. The file changes only in Commit, and only when every write succeeded.
class IniWriter
{
public:
    enum class Start
    {
        Empty,       // the keys that are not written again are dropped
        FromCurrent, // they are kept; a missing file is created
    };

    IniWriter(const std::string& path, Start start);

    bool Write(const char* section, const char* key, const std::string& value);
    // Replaces the sections that the values name, in the order of their first mention. Windows rewrites the file for
    // every call, so this is much quicker than a Write for each.
    bool WriteSections(std::span<const IniValue> values);

    // Where the new content stands until Commit; empty when it could not be begun.
    const std::string& PendingPath() const { return m_pendingPath; }

    [[nodiscard]] bool Commit();

private:
    std::optional<ReplacementFile> m_file;
    std::string m_pendingPath;
    bool m_failed = false;
};

// Sets one key and keeps the rest.
[[nodiscard]] bool WriteIniValue(const std::string& path, const char* section, const char* key,
                                 const std::string& value);

// Sets all of the keys or none, and keeps the rest. Without values the file is not touched.
[[nodiscard]] bool WriteIniValues(const std::string& path, std::span<const IniValue> values);
