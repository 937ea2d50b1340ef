// How the XML databases report failure. The managers turn these into result codes.
#pragma once

#include <windows.h>

#include <cstdint>

class CProfileXmlException
{
public:
    explicit CProfileXmlException(uint32_t code) : m_code(code) {}
    virtual ~CProfileXmlException() = default;

    uint32_t GetErrorCode() const { return m_code; }

private:
    uint32_t m_code;
};

// Kind tells apart the classes that share a code.
template <uint32_t Code, int Kind = 0>
struct XmlFailure : CProfileXmlException
{
    static constexpr uint32_t kCode = Code;
    XmlFailure() : CProfileXmlException(Code) {}
};

using CXmlDomComObjException = XmlFailure<2001>;
using CXmlComLibException = XmlFailure<2002>;
using CXmlGetLastProfileNodeException = XmlFailure<2003>;
using CXmlSearchLastProfileNodeException = XmlFailure<2004>;
using CXmlGetLastProfileValueException = XmlFailure<2005>;
using CXmlParseException = XmlFailure<2006>;
using CXmlSetLastProfileValueException = XmlFailure<2007>;
using CXmlSelectPrefProfileNodeException = XmlFailure<2008>;
using CXmlGetPrefProfileNodeException = XmlFailure<2009>;
using CXmlSelectProfilesNodeException = XmlFailure<2010>;
using CXmlGetProfilesNodeException = XmlFailure<2011>;
using CXmlGetIndividualProfileException = XmlFailure<2012>;
using CXmlGetProfileElemsException = XmlFailure<2013>;
using CXmlGetElemTextException = XmlFailure<2014>;
using CXmlUnknownDataTypeException = XmlFailure<2016>;
using CXmlUpdateProfileDatabaseException = XmlFailure<2019>;
using CXmlSetPreferredListException = XmlFailure<2020>;
using CXmlRemovePreferredProfileException = XmlFailure<2021>;
using CXmlCreateTextNodeException = XmlFailure<2022>;
using CXmlAppendNodeException = XmlFailure<2023>;
using CXmlCreateElementNodeException = XmlFailure<2024>;
using CXmlNoMemoryException = XmlFailure<2026>;
using CXmlSelectNetworkExcludeNodeException = XmlFailure<2027>;
using CXmlGetNetworkExcludeNodeException = XmlFailure<2028>;
using CXmlSetNetworkExcludeException = XmlFailure<2029>;
using CXmlRemoveNetworkExcludeException = XmlFailure<2030>;
using CXmlGetSortedListNodeException = XmlFailure<2032>;
using CXmlSelectTrustedListNodeException = XmlFailure<2033>;
using CXmlGetTrustedListNodeException = XmlFailure<2034>;
using CXmlSetTrustedListNodeException = XmlFailure<2035>;
using CXmlRemoveTrustedListNodeException = XmlFailure<2036>;
using CXmlEmptyNodeException = XmlFailure<2037>;
using CXmlInvalidParameterException = XmlFailure<2038>;
using CXmlSelectPacDataNodeException = XmlFailure<2039>;
using CXmlGetPacDataNodeException = XmlFailure<2040>;
using CXmlGetIndividualPacException = XmlFailure<2040, 1>;
using CXmlGetPacDataElemsException = XmlFailure<2041>;

template <class Exception>
void ThrowIfFailed(HRESULT result)
{
    if (FAILED(result))
        throw Exception();
}

// A ThrowIfFailed, for code that serves several elements with an exception for each.
using XmlCheck = void (*)(HRESULT);
