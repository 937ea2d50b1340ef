// The few things that the databases ask of MSXML. All texts are in the ANSI code page.
#pragma once

#include "platform/Com.h"
#include "store/XmlExceptions.h"

#include <msxml2.h>

#include <optional>
#include <vector>

using XmlDocument = ComPtr<IXMLDOMDocument2>;
using XmlNode = ComPtr<IXMLDOMNode>;

// check receives the result of every call, and throws what its caller wants thrown.
namespace dom
{

// Empty when MSXML is not available.
XmlDocument NewDocument();

bool Load(IXMLDOMDocument2* document, std::string_view text);
std::string Serialize(IXMLDOMNode* node);

// Empty when there is none.
XmlNode Select(IXMLDOMNode* context, const char* path, XmlCheck check);
XmlNode FirstChild(IXMLDOMNode* parent, XmlCheck check);

// More children than any store has are refused as a lack of memory, which does not count as damage.
std::vector<XmlNode> Children(IXMLDOMNode* parent, XmlCheck check);
std::string Name(IXMLDOMNode* node, XmlCheck check);
std::string Value(IXMLDOMNode* node, XmlCheck check);

// The value of the first child; nothing when there is no child.
std::optional<std::string> Text(IXMLDOMNode* element, XmlCheck check);

XmlNode NewElement(IXMLDOMDocument2* document, const char* name, XmlCheck check);

// A node that, as the only child of an element, still holds text after the document has been saved and loaded: a
// text node, or a CDATA section where loading would drop blanks. Empty when XML or the code page cannot carry text.
// The content of scratch is lost.
XmlNode NewText(IXMLDOMDocument2* document, IXMLDOMDocument2* scratch, std::string_view text);

void Append(IXMLDOMNode* parent, IXMLDOMNode* child, XmlCheck check);
void Remove(IXMLDOMNode* parent, IXMLDOMNode* child, XmlCheck check);

} // namespace dom
