// Single nodes, and the lists of names.
#include "store/XmlDatabase.h"

namespace
{

constexpr XmlCheck kCheckText = ThrowIfFailed<CXmlGetElemTextException>;
constexpr XmlCheck kCheckAppend = ThrowIfFailed<CXmlAppendNodeException>;

} // namespace

std::string XmlDatabase::GetNodeText(IXMLDOMNode* node, size_t size)
{
    RequireArguments(node);
    return Traced([&] { return dom::Text(node, kCheckText).value_or("").substr(0, size - 1); });
}

std::string XmlDatabase::GetNodeTextAlloc(IXMLDOMNode* node)
{
    RequireArguments(node);
    return Traced([&] {
        if (std::optional<std::string> text = dom::Text(node, kCheckText))
            return std::move(*text);
        TraceMissingNode(dom::Name(node, kCheckText).c_str(), Purpose::Content);
        throw CXmlEmptyNodeException();
    });
}

size_t XmlDatabase::GetNodeTextLen(IXMLDOMNode* node, std::span<char> out)
{
    const std::string text = GetNodeTextAlloc(node);
    text.copy(out.data(), out.size());
    return text.size();
}

XmlNode XmlDatabase::CreateElementNode(const char* name)
{
    RequireArguments(name);
    return OnDocument([&] {
        XmlNode element = dom::NewElement(m_pDocument.Get(), name, ThrowIfFailed<CXmlCreateElementNodeException>);
        if (!element)
            throw CXmlDomComObjException();
        return element;
    });
}

XmlNode XmlDatabase::CreateTextNode(const char* text)
{
    return Traced([&] {
        RequireArguments(text);
        RequireDocument();
        XmlNode node = dom::NewText(m_pDocument.Get(), Scratch(), text);
        if (!node)
            throw CXmlCreateTextNodeException();
        return node;
    });
}

XmlNode XmlDatabase::CreateElemAppendTextNode(const char* name, const char* text)
{
    RequireArguments(name && text);
    RequireCreated(IsOpen(), "in CProfileXml::CreateElemAppendTextNode()");
    return Traced([&] {
        XmlNode element = CreateElementNode(name);
        if (*text != '\0')
            dom::Append(element.Get(), CreateTextNode(text).Get(), kCheckAppend);
        return element;
    });
}

void XmlDatabase::CreateAppendXmlNode(IXMLDOMNode* parent, const char* name, const char* text)
{
    RequireArguments(parent && text && name);
    Traced(
        [&] { AppendCreated(parent, CreateElemAppendTextNode(name, text), "in CProfileXml::CreateAppendXmlNode()"); });
}

void XmlDatabase::AppendCreated(IXMLDOMNode* parent, const XmlNode& element, const char* where) const
{
    RequireCreated(static_cast<bool>(element), where);
    dom::Append(parent, element.Get(), kCheckAppend);
}

void XmlDatabase::RequireCreated(bool created, const char* where) const
{
    if (created)
        return;
    TraceError2(TRACE_XML_CREATE_NODE_FAILED, "Unable to create DOM node in ", where);
    throw CXmlDomComObjException();
}

// Even an empty name gets a text node: readers skip an entry without one, and removals stumble over it.
void XmlDatabase::AppendEntry(IXMLDOMNode* parent, const char* name, const NameListFormat& list)
{
    const XmlNode entry = dom::NewElement(m_pDocument.Get(), list.entryName, list.add);
    if (!entry)
        throw CXmlEmptyNodeException();
    dom::Append(entry.Get(), CreateTextNode(name).Get(), list.add);
    dom::Append(parent, entry.Get(), list.add);
}

void XmlDatabase::AddToList(const char* name, const NameListFormat& list)
{
    OnDocument([&] {
        RequireArguments(name);
        AppendEntry(SelectRequired(list.path, Purpose::Content, list.select).Get(), name, list);
    });
}

bool XmlDatabase::RemoveFromList(std::string_view name, const NameListFormat& list)
{
    return OnDocument([&] {
        const XmlNode parent = SelectRequired(list.path, Purpose::Changing, list.select);
        for (const XmlNode& entry : dom::Children(parent.Get(), list.read))
        {
            const std::optional<std::string> text = dom::Text(entry.Get(), list.read);
            if (!text)
                throw CXmlEmptyNodeException();
            if (*text == name)
            {
                dom::Remove(parent.Get(), entry.Get(), list.remove);
                return true;
            }
        }
        return false;
    });
}

void XmlDatabase::SetList(std::span<const std::string> names, const NameListFormat& list)
{
    OnDocument([&] {
        const XmlNode parent = SelectRequired(list.path, Purpose::Changing, list.select);
        for (const XmlNode& entry : dom::Children(parent.Get(), list.read))
            dom::Remove(parent.Get(), entry.Get(), list.remove);
        for (const std::string& name : names)
            AppendEntry(parent.Get(), name.c_str(), list);
        m_bModified = true;
    });
}

std::vector<XmlNode> XmlDatabase::ListEntries(const NameListFormat& list)
{
    return dom::Children(SelectRequired(list.path, Purpose::Reading, list.select).Get(), list.read);
}

std::vector<std::string> XmlDatabase::ReadListEntries(const NameListFormat& list)
{
    return OnDocument([&] { return CollectNodeTexts(ListEntries(list)); });
}

std::vector<std::string> XmlDatabase::CollectNodeTexts(std::span<const XmlNode> entries)
{
    return Traced([&] {
        std::vector<std::string> names;
        for (const XmlNode& entry : entries)
        {
            if (const auto text = dom::Text(entry.Get(), ThrowIfFailed<CXmlGetPrefProfileNodeException>))
                names.push_back(text->substr(0, sizeof(PROFILE_NAME) - 1));
        }
        return names;
    });
}

void XmlDatabase::ReadSsidListNodes(std::span<const XmlNode> entries, CSortedStringList& out)
{
    Traced([&] {
        for (const XmlNode& entry : entries)
        {
            if (const auto text = dom::Text(entry.Get(), ThrowIfFailed<CXmlGetSortedListNodeException>))
                out.Insert(*text);
            else
                TraceMissingNode("SSID", Purpose::Reading);
        }
    });
}
