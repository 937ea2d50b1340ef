// Owners for COM: the apartment, interfaces, strings and variants.
#pragma once

#include "platform/Handle.h"

#include <objbase.h>
#include <oleauto.h>

#include <concepts>
#include <string>
#include <string_view>

// One CoInitialize, undone on destruction when it succeeded.
class ComApartment
{
public:
    ComApartment() : m_result(CoInitialize(nullptr)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};

namespace closers
{
inline void Interface(IUnknown* object)
{
    object->Release();
}
inline void String(BSTR text)
{
    SysFreeString(text);
}
} // namespace closers

template <class Interface>
class ComPtr : public UniqueResource<Interface*, closers::Interface>
{
public:
    using UniqueResource<Interface*, closers::Interface>::UniqueResource;

    Interface* operator->() const { return this->Get(); }
    void** PutVoid() { return reinterpret_cast<void**>(this->Put()); }
};

// A BSTR, converted from and to the ANSI code page.
class Bstr : public UniqueResource<BSTR, closers::String>
{
public:
    Bstr() = default;
    explicit Bstr(std::string_view text);

    std::string Text() const;
};

class Variant
{
public:
    Variant() { VariantInit(&m_value); }
    explicit Variant(std::string_view text);
    explicit Variant(LONG number);
    explicit Variant(std::same_as<bool> auto flag) : Variant()
    {
        m_value.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
        m_value.vt = VT_BOOL;
    }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&m_value); }

    const VARIANT& Get() const { return m_value; }
    VARIANT* Put();

    // In the ANSI code page; empty when the value is no string.
    std::string Text() const;

private:
    VARIANT m_value;
};
