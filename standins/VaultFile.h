// The file of the RecVault.dll stand-in. Tests build and inspect secure databases through it.
//
// Nothing is enciphered: each record names the key that opens it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace standin
{

// The WlanStore.dll stand-in does not derive the product's keys. Under this one it opens every record, and what it
// writes opens under every key.
constexpr char kAnyKey[] = "*";

struct VaultRecord
{
    unsigned short table = 0;
    std::string id;
    std::string tag;
    std::string key;
    std::string data;

    bool operator==(const VaultRecord&) const = default;
};

struct VaultFile
{
    std::string version;
    std::vector<VaultRecord> records;

    bool operator==(const VaultFile&) const = default;

    // Nothing when the file is missing, locked or of another kind.
    static std::optional<VaultFile> Read(const std::string& path);
    bool Write(const std::string& path) const;
};

} // namespace standin
