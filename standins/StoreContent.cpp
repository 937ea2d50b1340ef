#include "standins/StoreContent.h"

#include "platform/Path.h"
#include "standins/StandIn.h"
#include "standins/VaultFile.h"

#include <cstring>

namespace standin
{
namespace
{

constexpr char kVersion[] = "12.0.0.0";
constexpr unsigned short kProfileTable = 1;
constexpr unsigned short kPacTable = 11;
constexpr size_t kPacRecordSize = 1568;

struct NameTable
{
    unsigned short number;
    size_t recordSize;
    StoreContent::Names StoreContent::*names;
};

constexpr NameTable kNameTables[] = {
    {4, 68, &StoreContent::lastApplied}, {5, 72, &StoreContent::preferred}, {6, 72, &StoreContent::persistent},
    {7, 72, &StoreContent::preLogon},    {8, 72, &StoreContent::postLogon}, {9, 72, &StoreContent::trusted},
    {10, 72, &StoreContent::excluded},
};

template <class Item>
bool Append(std::vector<Item>& items, const std::string& data)
{
    if (data.size() < sizeof(Item))
        return false;
    std::memcpy(static_cast<void*>(&items.emplace_back()), data.data(), sizeof(Item));
    return true;
}

template <class Item>
std::string BytesOf(const Item& item)
{
    return {reinterpret_cast<const char*>(&item), sizeof(item)};
}

} // namespace

const Profile* StoreContent::Find(std::string_view name) const
{
    const auto found = std::ranges::find(profiles, name, [](const Profile& record) { return FieldText(record.Name); });
    return found != profiles.end() ? &*found : nullptr;
}

std::optional<StoreContent> StoreContent::Read(const std::string& path)
{
    const std::optional<VaultFile> file = VaultFile::Read(path);
    if (!file || file->version != kVersion)
        return std::nullopt;

    StoreContent content;
    for (const VaultRecord& record : file->records)
    {
        if ((record.table == kProfileTable && !Append(content.profiles, record.data)) ||
            (record.table == kPacTable && !Append(content.pacs, record.data)))
            return std::nullopt;
        const auto* const table = std::ranges::find(kNameTables, record.table, &NameTable::number);
        if (table != std::end(kNameTables))
            (content.*table->names).emplace_back(FieldText(record.data));
    }
    return content;
}

bool StoreContent::Write(const std::string& path) const
{
    VaultFile file = {kVersion, {}};
    const auto add = [&](unsigned short table, std::string data, size_t size) {
        data.resize(size);
        file.records.push_back({table, std::to_string(file.records.size()), kVersion, kAnyKey, std::move(data)});
    };
    for (const Profile& record : profiles)
        add(kProfileTable, BytesOf(record), sizeof(record));
    for (const CPacData& pac : pacs)
        add(kPacTable, BytesOf(pac), kPacRecordSize);
    for (const NameTable& table : kNameTables)
    {
        for (const std::string& name : this->*table.names)
            add(table.number, name, table.recordSize);
    }
    CreateFolders(ParentPath(path));
    return file.Write(path);
}

} // namespace standin
