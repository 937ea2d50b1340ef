#pragma once

#include "standins/StoreContent.h"

namespace standin
{

// The profiles and the three lists in an exported administrator database. Nothing unless the file decodes, agrees
// with its header, and is such a database.
std::optional<StoreContent> ReadExportedDatabase(const std::string& path);

} // namespace standin
