// The registry library, over the real registry.
#include "sdk/HiveKit.h"

#include "standins/StandIn.h"

#include <shlwapi.h>

#include <cstring>

using standin::Fails;

namespace
{

constexpr long kFault = ERROR_REGISTRY_IO_FAILED;

} // namespace

CRegApi::CRegApi() = default;

CRegApi::~CRegApi()
{
    CloseKey();
}

long CRegApi::OpenKey(HKEY root, const char* subKey, unsigned long access)
{
    CloseKey();
    return Fails("HiveKit.OpenKey") ? kFault : RegOpenKeyExA(root, subKey, 0, access, &m_key);
}

long CRegApi::CreateKey(HKEY root, const char* subKey, unsigned long options, unsigned long access,
                        unsigned long& disposition)
{
    CloseKey();
    if (Fails("HiveKit.CreateKey"))
        return kFault;
    return RegCreateKeyExA(root, subKey, 0, nullptr, options, access, nullptr, &m_key, &disposition);
}

long CRegApi::CloseKey()
{
    const long result = m_key ? RegCloseKey(m_key) : ERROR_SUCCESS;
    m_key = nullptr;
    return result;
}

long CRegApi::QueryValue(const char* name, unsigned long& type, unsigned char* buffer, unsigned long& size)
{
    if (!m_key)
        return ERROR_INVALID_HANDLE;
    return Fails("HiveKit.QueryValue") ? kFault : RegQueryValueExA(m_key, name, nullptr, &type, buffer, &size);
}

long CRegApi::QueryValue(const char* name, unsigned char* buffer, unsigned long& size)
{
    unsigned long type = REG_NONE;
    return QueryValue(name, type, buffer, size);
}

long CRegApi::QueryValue(const char* name, char* buffer, unsigned long& size)
{
    return QueryValue(name, reinterpret_cast<unsigned char*>(buffer), size);
}

long CRegApi::QueryValue(const char* name, long& value)
{
    unsigned long size = sizeof(value);
    return QueryValue(name, reinterpret_cast<unsigned char*>(&value), size);
}

long CRegApi::SetValue(const char* name, unsigned long type, const char* text)
{
    if (Fails("HiveKit.SetValue"))
        return kFault;
    return RegSetValueExA(m_key, name, 0, type, reinterpret_cast<const BYTE*>(text), std::strlen(text) + 1);
}

long CRegApi::EnumKey(unsigned long index, char* name, unsigned long& size)
{
    if (Fails("HiveKit.EnumKey"))
        return kFault;
    return RegEnumKeyExA(m_key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
}

long CRegApi::CopyKey(HKEY sourceRoot, const char* source, HKEY targetRoot, const char* target)
{
    CRegApi from;
    CRegApi to;
    long result = Fails("HiveKit.CopyKey") ? kFault : RegOpenKeyA(sourceRoot, source, &from.m_key);
    if (result == ERROR_SUCCESS)
        result = RegCreateKeyA(targetRoot, target, &to.m_key);
    return result == ERROR_SUCCESS ? SHCopyKeyA(from.m_key, nullptr, to.m_key, 0) : result;
}

long CRegApi::DeleteKey(const char* subKey)
{
    return Fails("HiveKit.DeleteKey") ? kFault : SHDeleteKeyA(HKEY_LOCAL_MACHINE, subKey);
}

CRegistryEx::CRegistryEx() = default;

CRegistryEx::~CRegistryEx() = default;

int CRegistryEx::OpenOnly(HKEY root, const char* subKey, unsigned long access)
{
    return m_key.OpenKey(root, subKey, access) == ERROR_SUCCESS;
}

long CRegistryEx::GetDWord(const char* name, long defaultValue)
{
    long value = 0;
    return m_key.QueryValue(name, value) == ERROR_SUCCESS ? value : defaultValue;
}

const char* CRegistryEx::GetValue(const char* name, const char* defaultText, unsigned long /*type*/)
{
    std::memset(m_text, 0, sizeof(m_text));
    unsigned long size = sizeof(m_text) - 1;
    return m_key.QueryValue(name, m_text, size) == ERROR_SUCCESS ? m_text : defaultText;
}

void CRegistryEx::Close()
{
    m_key.CloseKey();
}
