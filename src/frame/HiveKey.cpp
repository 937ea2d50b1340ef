#include "frame/HiveKey.h"

#include "platform/Text.h"

std::optional<std::string> QueryHiveText(CRegApi& registry, const char* name, unsigned long bufferSize)
{
    std::string buffer(bufferSize, '\0');
    unsigned long size = bufferSize;
    if (registry.QueryValue(name, buffer.data(), size) != ERROR_SUCCESS || FieldText(buffer).size() == bufferSize)
        return std::nullopt;
    return std::string(FieldText(buffer));
}

std::optional<std::string> ReadHiveText(const std::string& subKey, unsigned long access, const char* name,
                                        unsigned long bufferSize)
{
    CRegApi registry;
    if (registry.OpenKey(HKEY_LOCAL_MACHINE, subKey.c_str(), access) != ERROR_SUCCESS)
        return std::nullopt;
    return QueryHiveText(registry, name, bufferSize);
}

std::vector<std::string> ListHiveKeys(const std::string& subKey)
{
    std::vector<std::string> names;
    CRegApi registry;
    if (registry.OpenKey(HKEY_LOCAL_MACHINE, subKey.c_str(), KEY_READ) != ERROR_SUCCESS)
        return names;
    for (;;)
    {
        char name[MAX_PATH] = {};
        unsigned long size = sizeof(name);
        if (registry.EnumKey(static_cast<unsigned long>(names.size()), name, size) != ERROR_SUCCESS)
            return names;
        names.emplace_back(FieldText(name));
    }
}
