#include "platform/Text.h"

#include <mbstring.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

size_t NextChar(std::string_view text, size_t position)
{
    return position + (IsDBCSLeadByte(static_cast<BYTE>(text[position])) ? 2 : 1);
}

} // namespace

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatV(format, arguments);
    va_end(arguments);
    return text;
}

std::string FormatV(const char* format, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);

    std::string text(std::max(length, 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::wstring ToWide(std::string_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), length));
    return wide;
}

std::string ToAnsi(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string ansi(size, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, ansi.data(), size, nullptr, nullptr);
    return ansi;
}

std::optional<std::string> ToExactAnsi(std::wstring_view text)
{
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    std::string ansi(size, '\0');
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, ansi.data(), size, nullptr,
                            &usedDefault) != size ||
        usedDefault)
        return std::nullopt;
    return ansi;
}

std::string ShownText(std::wstring_view text)
{
    std::string shown;
    for (const wchar_t character : text)
    {
        const std::optional<std::string> exact =
            character == L'\\' || character == L'/' ? std::nullopt : ToExactAnsi({&character, 1});
        shown += exact ? *exact : Format("<U+%04X>", static_cast<unsigned>(character));
    }
    return shown;
}

std::string FoldCase(std::string_view text)
{
    std::string folded(text);
    _mbslwr(reinterpret_cast<unsigned char*>(folded.data()));
    return folded;
}

size_t FindChar(std::string_view text, char character)
{
    for (size_t i = 0; i < text.size(); i = NextChar(text, i))
    {
        if (text[i] == character)
            return i;
    }
    return std::string_view::npos;
}

size_t FindLastChar(std::string_view text, char character)
{
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < text.size(); i = NextChar(text, i))
    {
        if (text[i] == character)
            last = i;
    }
    return last;
}

int CompareIgnoreCase(std::string_view a, std::string_view b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(std::string(a).c_str()),
                    reinterpret_cast<const unsigned char*>(std::string(b).c_str()));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

int32_t ParseInt32(const std::string& text)
{
    static_assert(sizeof(long) == sizeof(int32_t), "strtol does the clamping");
    return std::strtol(text.c_str(), nullptr, 10);
}

void SetField(std::span<char> field, std::string_view text)
{
    if (field.empty())
        return;
    const size_t length = std::min(text.size(), field.size() - 1);
    // The text may lie in the field itself.
    if (length != 0)
        std::memmove(field.data(), text.data(), length);
    std::ranges::fill(field.subspan(length), '\0');
}
