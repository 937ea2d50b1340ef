#include "platform/Com.h"

#include "platform/Text.h"

#include <new>

namespace
{

std::string TextOf(BSTR text)
{
    return text ? ToAnsi({text, SysStringLen(text)}) : std::string();
}

} // namespace

ComApartment::~ComApartment()
{
    if (SUCCEEDED(m_result))
        CoUninitialize();
}

Bstr::Bstr(std::string_view text)
{
    std::wstring wide = ToWide(text);
    *Put() = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    Wipe(wide);
    if (!*this)
        throw std::bad_alloc();
}

std::string Bstr::Text() const
{
    return TextOf(Get());
}

Variant::Variant(std::string_view text) : Variant()
{
    m_value.bstrVal = Bstr(text).Release();
    m_value.vt = VT_BSTR;
}

Variant::Variant(LONG number) : Variant()
{
    m_value.lVal = number;
    m_value.vt = VT_I4;
}

VARIANT* Variant::Put()
{
    VariantClear(&m_value);
    return &m_value;
}

std::string Variant::Text() const
{
    return m_value.vt == VT_BSTR ? TextOf(m_value.bstrVal) : std::string();
}
