// What every test file includes.
//
// Each test case runs on a throw-away machine of its own, Windows 7 unless it says otherwise:
//
//     TEST_CASE("..." * On("xp64 win7"))   once on each of these; scripts/machine.sh lists the machines
//     TEST_CASE("..." * On("win7*8"))      a long loop, shared out among eight machines; see MyShare
//
// Its name holds no comma, semicolon or square bracket.
#pragma once

#include "platform/Text.h"

#include <doctest.h>

#include <optional>
#include <ostream>
#include <vector>

inline doctest::test_suite On(const char* machines)
{
    return {machines};
}

// This machine's rounds of a loop: first, first + step, and so on. Counted from 1.
struct Share
{
    int first = 1;
    int step = 1;
};
Share MyShare();

namespace doctest
{

template <class T>
struct StringMaker<std::optional<T>>
{
    static String convert(const std::optional<T>& value) { return value ? toString(*value) : "(nothing)"; }
};

template <class T>
struct StringMaker<std::vector<T>>
{
    static String convert(const std::vector<T>& items)
    {
        String text = "{";
        for (const T& item : items)
            text += String(" ") + toString(item) + ",";
        return text + " }";
    }
};

} // namespace doctest
