// A profile store of the WlanStore.dll stand-in: a database of the RecVault.dll stand-in at version "12.0.0.0", with
// the record sizes of the real tables. Tests build and inspect stores through it.
#pragma once

#include "frame/ProfileRecord.h"
#include "sdk/WlanStore.h"

#include <optional>
#include <string>
#include <vector>

namespace standin
{

struct StoreContent
{
    using Names = std::vector<std::string>;

    std::vector<Profile> profiles;
    std::vector<CPacData> pacs;
    Names lastApplied; // none or one
    Names preferred;
    Names persistent;
    Names preLogon;
    Names postLogon;
    Names trusted;
    Names excluded;

    bool operator==(const StoreContent&) const = default;

    // By its exact name; null when there is none.
    const Profile* Find(std::string_view name) const;

    // Nothing when the file is missing, locked, or no such store.
    static std::optional<StoreContent> Read(const std::string& path);
    // Creates the folders on the way.
    bool Write(const std::string& path) const;
};

} // namespace standin
