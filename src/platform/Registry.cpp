#include "platform/Registry.h"

#include "platform/Text.h"

#include <shlwapi.h>

#include <cstring>

namespace
{

// The registry functions answer their error instead of setting it; the log wants it set.
bool Succeeded(LSTATUS status)
{
    if (status != ERROR_SUCCESS)
        SetLastError(status);
    return status == ERROR_SUCCESS;
}

} // namespace

RegistryKey RegistryKey::Open(HKEY root, const std::string& subKey, REGSAM access)
{
    RegistryKey key;
    Succeeded(RegOpenKeyExA(root, subKey.c_str(), 0, access, key.m_key.Put()));
    return key;
}

RegistryKey RegistryKey::Create(HKEY root, const std::string& subKey, REGSAM access)
{
    RegistryKey key;
    Succeeded(RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                              key.m_key.Put(), nullptr));
    return key;
}

std::optional<RegistryValue> RegistryKey::Read(const char* name) const
{
    DWORD size = 0;
    if (!m_key || !Succeeded(RegQueryValueExA(m_key.Get(), name, nullptr, nullptr, nullptr, &size)))
        return std::nullopt;

    RegistryValue value{REG_NONE, std::string(size, '\0')};
    auto* const data = reinterpret_cast<BYTE*>(value.data.data());
    if (!Succeeded(RegQueryValueExA(m_key.Get(), name, nullptr, &value.type, data, &size)))
        return std::nullopt;
    value.data.resize(size);
    return value;
}

std::optional<std::string> RegistryKey::ReadText(const char* name, size_t byteLimit) const
{
    const std::optional<RegistryValue> value = Read(name);
    if (!value || !Succeeded(value->data.size() <= byteLimit ? ERROR_SUCCESS : ERROR_MORE_DATA))
        return std::nullopt;
    return std::string(FieldText(value->data));
}

std::optional<DWORD> RegistryKey::ReadDword(const char* name) const
{
    DWORD number = 0;
    const std::optional<RegistryValue> value = Read(name);
    if (!value || value->data.size() > sizeof(number))
        return std::nullopt;
    std::memcpy(&number, value->data.data(), value->data.size());
    return number;
}

bool RegistryKey::Write(const char* name, DWORD type, std::string_view data) const
{
    // Windows looks one byte past a text for its terminator.
    const std::string terminated(data);
    return m_key && Succeeded(RegSetValueExA(m_key.Get(), name, 0, type, AsBytes(terminated).data(),
                                             static_cast<DWORD>(terminated.size())));
}

bool RegistryKey::WriteDword(const char* name, DWORD number) const
{
    return Write(name, REG_DWORD, {reinterpret_cast<const char*>(&number), sizeof(number)});
}

bool RegistryKey::DeleteValue(const char* name) const
{
    return m_key && Succeeded(RegDeleteValueA(m_key.Get(), name));
}

LSTATUS DeleteRegistryTree(HKEY root, const std::string& subKey)
{
    return SHDeleteKeyA(root, subKey.c_str());
}
