#include "store/XmlText.h"

#include "frame/ProfileRecord.h"

namespace
{

// A view into xml; empty when a tag is missing.
std::string_view ElementValue(std::string_view xml, std::string_view name)
{
    const std::string openingTag = '<' + std::string(name) + '>';
    const size_t opening = xml.find(openingTag);
    const size_t closing = xml.find("</" + std::string(name) + '>', opening);
    if (closing == std::string_view::npos)
        return xml.substr(0, 0);
    return xml.substr(0, closing).substr(opening + openingTag.size());
}

} // namespace

void BlankXmlElement(std::string& xml, std::string_view name)
{
    const std::string_view value = ElementValue(xml, name);
    std::fill_n(xml.begin() + (value.data() - xml.data()), value.size(), ' ');
}

bool IsDot1xTunnelled(std::string_view xml)
{
    const uint32_t method = ParseInt32(std::string(ElementValue(xml, "Dot1xAlgorithm")));
    return method == DOT1X_TUNNELLED_A || method == DOT1X_TUNNELLED_B;
}
