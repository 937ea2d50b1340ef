#pragma once

#include "frame/ResultCodes.h"
#include "platform/Text.h"

#include <vector>

// A list that a manager hands out one entry at a time.
template <class Item>
class Walk
{
public:
    Walk() = default;
    explicit Walk(std::vector<Item> items) : m_items(std::move(items)) {}

    const std::vector<Item>& Items() const { return m_items; }
    uint32_t Count() const { return static_cast<uint32_t>(m_items.size()); }

    void Rewind() { m_cursor = 0; }

    // Gives the next entry to deliver and answers RESULT_OK; at the end, RESULT_END_OF_LIST.
    Result Step(auto deliver)
    {
        if (m_cursor == m_items.size())
            return RESULT_END_OF_LIST;
        deliver(m_items[m_cursor++]);
        return RESULT_OK;
    }

    Result First(auto deliver)
    {
        Rewind();
        return Step(deliver);
    }

    // Step, for the walks in which going on in an empty list is a failure.
    Result Next(auto deliver) { return m_items.empty() ? RESULT_FAILED : Step(deliver); }

private:
    std::vector<Item> m_items;
    size_t m_cursor = 0;
};

// Ways to deliver.

template <class Item>
auto CopyTo(Item* out)
{
    return [=](const Item& item) { *out = item; };
}

inline auto CopyTo(char* buffer, uint32_t size)
{
    return [=](std::string_view text) { SetField({buffer, size}, text); };
}
