#include "store/Dom.h"

#include "frame/OsVersion.h"
#include "platform/Text.h"

#include <new>

namespace dom
{
namespace
{

// No import library defines these.
constexpr CLSID kDomDocument30 = {0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
constexpr CLSID kDomDocument60 = {0x88d96a05, 0xf192, 0x11d4, {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
constexpr IID kDocumentInterface = {0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// A user writes the documents, and a few bytes of XML can stand for a record of thousands.
constexpr size_t kMostChildren = 4096;

HRESULT CreateNode(IXMLDOMDocument2* document, DOMNodeType type, const char* name, XmlNode& node)
{
    return document->createNode(Variant(static_cast<LONG>(type)).Get(), Bstr(name).Get(), Bstr("").Get(), node.Put());
}

XmlNode NewValueNode(IXMLDOMDocument2* document, DOMNodeType type, std::string_view text)
{
    XmlNode node;
    if (FAILED(CreateNode(document, type, type == NODE_TEXT ? "#text" : "#cdata-section", node)) || !node ||
        FAILED(node->put_nodeValue(Variant(text).Get())))
        return {};
    return node;
}

// Visible ASCII characters, with blanks only between words: every parser leaves that alone.
bool IsPlain(std::string_view text)
{
    const auto isPlain = [](char character) {
        return character >= ' ' && character <= '~' && character != '&' && character != '<' && character != '>';
    };
    return !text.empty() && text.front() != ' ' && text.back() != ' ' && std::ranges::all_of(text, isPlain);
}

// What happens to blanks, line ends and control characters depends on the version of MSXML, so it is asked.
bool ReadsBack(IXMLDOMDocument2* scratch, DOMNodeType type, std::string_view text)
{
    constexpr XmlCheck check = ThrowIfFailed<CXmlCreateTextNodeException>;
    if (!Load(scratch, "<Trial/>"))
        return false;
    const XmlNode node = NewValueNode(scratch, type, text);
    if (!node)
        return false;
    Append(Select(scratch, "/Trial", check).Get(), node.Get(), check);
    return Load(scratch, Serialize(scratch)) && Text(Select(scratch, "/Trial", check).Get(), check) == text;
}

} // namespace

XmlDocument NewDocument()
{
    // MSXML 6.0 does not come with Windows 5.2.
    const CLSID& version = IsOsVersion(OSV_WIN2003) ? kDomDocument30 : kDomDocument60;
    XmlDocument document;
    if (FAILED(CoCreateInstance(version, nullptr, CLSCTX_INPROC_SERVER, kDocumentInterface, document.PutVoid())))
        return {};
    // Unlike 6.0, MSXML 3.0 would expand a user's entities without end.
    document->setProperty(Bstr("ProhibitDTD").Get(), Variant(true).Get());
    return document;
}

bool Load(IXMLDOMDocument2* document, std::string_view text)
{
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT result = document->loadXML(Bstr(text).Get(), &loaded);
    // A text that does not load counts as damaged, and this says nothing about the text.
    if (result == E_OUTOFMEMORY)
        throw std::bad_alloc();
    return SUCCEEDED(result) && loaded == VARIANT_TRUE;
}

std::string Serialize(IXMLDOMNode* node)
{
    Bstr text;
    ThrowIfFailed<CXmlNoMemoryException>(node->get_xml(text.Put()));
    return text.Text();
}

XmlNode Select(IXMLDOMNode* context, const char* path, XmlCheck check)
{
    XmlNode node;
    check(context->selectSingleNode(Bstr(path).Get(), node.Put()));
    return node;
}

XmlNode FirstChild(IXMLDOMNode* parent, XmlCheck check)
{
    XmlNode child;
    check(parent->get_firstChild(child.Put()));
    return child;
}

std::vector<XmlNode> Children(IXMLDOMNode* parent, XmlCheck check)
{
    std::vector<XmlNode> children;
    for (XmlNode child = FirstChild(parent, check); child;)
    {
        if (children.size() == kMostChildren)
            throw std::bad_alloc();
        children.push_back(std::exchange(child, {}));
        check(children.back()->get_nextSibling(child.Put()));
    }
    return children;
}

std::string Name(IXMLDOMNode* node, XmlCheck check)
{
    Bstr name;
    check(node->get_nodeName(name.Put()));
    return name.Text();
}

std::string Value(IXMLDOMNode* node, XmlCheck check)
{
    Variant value;
    check(node->get_nodeValue(value.Put()));
    return value.Text();
}

std::optional<std::string> Text(IXMLDOMNode* element, XmlCheck check)
{
    const XmlNode child = FirstChild(element, check);
    return child ? std::optional(Value(child.Get(), check)) : std::nullopt;
}

XmlNode NewElement(IXMLDOMDocument2* document, const char* name, XmlCheck check)
{
    XmlNode element;
    check(CreateNode(document, NODE_ELEMENT, name, element));
    return element;
}

XmlNode NewText(IXMLDOMDocument2* document, IXMLDOMDocument2* scratch, std::string_view text)
{
    if (IsPlain(text) || ReadsBack(scratch, NODE_TEXT, text))
        return NewValueNode(document, NODE_TEXT, text);
    if (ReadsBack(scratch, NODE_CDATA_SECTION, text))
        return NewValueNode(document, NODE_CDATA_SECTION, text);
    return {};
}

void Append(IXMLDOMNode* parent, IXMLDOMNode* child, XmlCheck check)
{
    XmlNode appended;
    check(parent->appendChild(child, appended.Put()));
}

void Remove(IXMLDOMNode* parent, IXMLDOMNode* child, XmlCheck check)
{
    XmlNode removed;
    check(parent->removeChild(child, removed.Put()));
}

} // namespace dom
