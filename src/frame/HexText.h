// Bytes as hex text and back, and flags as text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Two upper-case digits for each byte.
std::string BinaryToHexString(std::span<const uint8_t> bytes);

// One byte for each pair of characters, and one for an odd last character. Nothing is refused: a pair yields its
// leading hex digits of either case, 0 when it has none.
std::vector<uint8_t> HexToBinary(std::string_view text);

inline std::vector<uint8_t> HexStringToBinary(std::string_view text)
{
    return HexToBinary(text);
}

// The value of the leading hex digits of text; 0 when there is none or they do not fit.
uint32_t ParseHex(std::string_view text);

bool IsHexText(std::string_view text);

constexpr const char* BoolToText(uint32_t value)
{
    return value != 0 ? "1" : "0";
}
