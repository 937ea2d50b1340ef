// Bounded reads through the registry library. Every key lies under HKEY_LOCAL_MACHINE.
#pragma once

#include "sdk/HiveKit.h"

#include <optional>
#include <string>
#include <vector>

// A text value of the key that registry holds. Nothing unless it fits bufferSize bytes with its terminator.
std::optional<std::string> QueryHiveText(CRegApi& registry, const char* name, unsigned long bufferSize);

// The same, opening the key first.
std::optional<std::string> ReadHiveText(const std::string& subKey, unsigned long access, const char* name,
                                        unsigned long bufferSize);

// The names of the direct subkeys, up to the first that cannot be read; none when the key does not open.
std::vector<std::string> ListHiveKeys(const std::string& subKey);
