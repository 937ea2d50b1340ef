#include "standins/VaultFile.h"

#include "standins/StandIn.h"

#include <charconv>

namespace standin
{
namespace
{

// The file is a row of items, each its length in decimal, a colon and its bytes: this mark, the version, and then
// five for each record.
constexpr char kMark[] = "RecVault";

void Append(std::string& bytes, const std::string& item)
{
    bytes.append(std::to_string(item.size())).append(":").append(item);
}

bool Take(std::string_view& bytes, std::string& item)
{
    size_t size = 0;
    const size_t colon = std::from_chars(bytes.begin(), bytes.end(), size).ptr - bytes.begin();
    if (colon == 0 || colon == bytes.size() || bytes[colon] != ':' || size >= bytes.size() - colon)
        return false;
    item = bytes.substr(colon + 1, size);
    bytes.remove_prefix(colon + 1 + size);
    return true;
}

} // namespace

std::optional<VaultFile> VaultFile::Read(const std::string& path)
{
    const std::string content = Load(path).value_or("");
    std::string_view rest = content;
    VaultFile file;
    std::string item;
    if (!Take(rest, item) || item != kMark || !Take(rest, file.version))
        return std::nullopt;
    while (!rest.empty())
    {
        VaultRecord& record = file.records.emplace_back();
        if (!Take(rest, item) || !Take(rest, record.id) || !Take(rest, record.tag) || !Take(rest, record.key) ||
            !Take(rest, record.data))
            return std::nullopt;
        std::from_chars(item.data(), item.data() + item.size(), record.table);
    }
    return file;
}

bool VaultFile::Write(const std::string& path) const
{
    std::string bytes;
    Append(bytes, kMark);
    Append(bytes, version);
    for (const VaultRecord& record : records)
    {
        for (const std::string& item : {std::to_string(record.table), record.id, record.tag, record.key, record.data})
            Append(bytes, item);
    }
    return Store(path, bytes);
}

} // namespace standin
