// Buffers for keys and plain text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

template <class Item>
struct WipingAllocator : std::allocator<Item>
{
    void deallocate(Item* items, size_t count)
    {
        SecureZeroMemory(items, count * sizeof(Item));
        std::allocator<Item>::deallocate(items, count);
    }
};

// Whatever memory it gives back has been zeroed.
using SecretBytes = std::vector<uint8_t, WipingAllocator<uint8_t>>;

using ByteView = std::span<const uint8_t>;

// The bytes of a record whose layout is shared.
template <class Record>
std::span<uint8_t> BytesOf(Record& record)
{
    return {reinterpret_cast<uint8_t*>(&record), sizeof(record)};
}
