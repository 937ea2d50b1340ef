#pragma once

#include "platform/Text.h"

#include <vector>

// Texts in ascending order without regard to case. Equal ones all stay, the latest first.
class CSortedStringList
{
public:
    bool Insert(const std::string& text)
    {
        const auto follows = [&](const std::string& entry) { return CompareIgnoreCase(text, entry) <= 0; };
        m_entries.insert(std::ranges::find_if(m_entries, follows), text);
        return true;
    }

    void RemoveAll() { m_entries.clear(); }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    const char* GetAt(uint32_t index) const { return index < GetCount() ? m_entries[index].c_str() : nullptr; }
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};
