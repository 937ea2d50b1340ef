#include "store/XmlText.h"

#include "frame/ProfileRecord.h"

std::optional<std::string_view> FindXmlElement(std::string_view xml, std::string_view name)
{
    const std::string openingTag = '<' + std::string(name) + '>';
    const size_t opening = xml.find(openingTag);
    const size_t closing = xml.find("</" + std::string(name) + '>', opening);
    if (closing == std::string_view::npos)
        return std::nullopt;
    return xml.substr(0, closing).substr(opening + openingTag.size());
}

void BlankXmlElement(std::string& xml, std::string_view name)
{
    if (const std::optional<std::string_view> value = FindXmlElement(xml, name))
        std::fill_n(xml.begin() + (value->data() - xml.data()), value->size(), ' ');
}

bool IsDot1xTunnelled(std::string_view xml)
{
    const uint32_t method = ParseInt32(std::string(FindXmlElement(xml, "Dot1xAlgorithm").value_or("")));
    return method == DOT1X_TUNNELLED_A || method == DOT1X_TUNNELLED_B;
}
