// The registry, through Windows' own functions.
#pragma once

#include "platform/Handle.h"

#include <optional>
#include <string>
#include <string_view>

// The product writes no longer text value, terminator included.
constexpr DWORD kLongestRegistryText = 511;

struct RegistryValue
{
    DWORD type = REG_NONE;
    std::string data;
};

// An open key. Every operation on a key that did not open fails, so a chain of calls needs one test at its end.
class RegistryKey
{
public:
    static RegistryKey Open(HKEY root, const std::string& subKey, REGSAM access = KEY_QUERY_VALUE);
    static RegistryKey Create(HKEY root, const std::string& subKey, REGSAM access = KEY_WRITE);

    explicit operator bool() const { return static_cast<bool>(m_key); }

    std::optional<RegistryValue> Read(const char* name) const;
    // The value up to its first zero, whatever its type; nothing when it has more than byteLimit bytes.
    std::optional<std::string> ReadText(const char* name, size_t byteLimit) const;
    // Any value of at most four bytes.
    std::optional<DWORD> ReadDword(const char* name) const;

    bool Write(const char* name, DWORD type, std::string_view data) const;
    bool WriteDword(const char* name, DWORD number) const;
    bool DeleteValue(const char* name) const;

private:
    UniqueKey m_key;
};

// Deletes a key with everything below it, and answers a Windows error code.
LSTATUS DeleteRegistryTree(HKEY root, const std::string& subKey);
