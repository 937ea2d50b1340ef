// 8-bit text in the ANSI code page, and the fixed character arrays of shared records.
//
// In the double-byte code pages the second byte of a character can be a backslash or a letter. Search and compare
// names with the functions here, not with std::string's own.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#define PRINTF_LIKE(format, first) __attribute__((__format__(gnu_printf, format, first)))

std::string Format(const char* format, ...) PRINTF_LIKE(1, 2);
std::string FormatV(const char* format, va_list arguments) PRINTF_LIKE(1, 0);

// Both keep embedded zeros, and answer an empty text when Windows cannot convert.
std::wstring ToWide(std::string_view text);
std::string ToAnsi(std::wstring_view text);

// The text in the ANSI code page only when the code page carries it exactly. ToAnsi fits a character that it lacks
// to a look-alike, which in a name can be a backslash or another user's name.
std::optional<std::string> ToExactAnsi(std::wstring_view text);

// A form of the text that the code page carries, for the log: a character that it lacks, and a separator of paths,
// appear as "<U+FF3C>".
std::string ShownText(std::wstring_view text);

// One form for all the spellings that CompareIgnoreCase takes as equal, to key sets and maps by.
std::string FoldCase(std::string_view text);

// The position of a single-byte character, or npos.
size_t FindChar(std::string_view text, char character);
size_t FindLastChar(std::string_view text, char character);

int CompareIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Leading blanks and a sign are allowed, reading stops at the first other character, no digits give 0, and a value
// out of range is clamped.
int32_t ParseInt32(const std::string& text);

inline std::string_view OrEmpty(const char* text)
{
    return text ? text : "";
}

// The text of a fixed array: up to its terminator, or all of it when it has none.
inline std::string_view FieldText(std::span<const char> field)
{
    return {field.begin(), std::ranges::find(field, '\0')};
}

// Stores as much of text as leaves room for a terminator, and zeroes the rest of the array.
void SetField(std::span<char> field, std::string_view text);

inline std::span<const uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(std::span<const uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Zeroes a container or array that held a secret, in a way the compiler cannot drop.
template <class Container>
void Wipe(Container& secret)
{
    if (!std::empty(secret))
        SecureZeroMemory(std::data(secret), std::size(secret) * sizeof(*std::data(secret)));
}
