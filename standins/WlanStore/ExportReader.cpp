#include "standins/WlanStore/ExportReader.h"

#include "standins/StandIn.h"
#include "store/Dom.h"
#include "store/ExportFile.h"
#include "store/KeyForms.h"
#include "store/ProfileFields.h"

#include <cstring>

namespace standin
{
namespace
{

constexpr XmlCheck Check = ThrowIfFailed<CXmlParseException>;

std::vector<XmlNode> ItemsOf(const XmlDocument& document, const std::string& section)
{
    const XmlNode parent = dom::Select(document.Get(), ("/ITProfileDatabase/" + section).c_str(), Check);
    Check(parent ? S_OK : E_FAIL);
    return dom::Children(parent.Get(), Check);
}

std::string TextOf(const XmlNode& element)
{
    return dom::Text(element.Get(), Check).value_or("");
}

StoreContent ContentOf(const XmlDocument& document)
{
    StoreContent content;
    for (const XmlNode& element : ItemsOf(document, "Profiles"))
    {
        Profile& record = content.profiles.emplace_back();
        for (const XmlNode& field : dom::Children(element.Get(), Check))
            SetProfileField(record, dom::Name(field.Get(), Check), TextOf(field));
        if (record.UserAlgorithm == KEY_FORM_PASSPHRASE)
            DecodeWepKeysHex(record);
        DecodePskHex(record);
    }
    for (const auto& [section, list] : {std::pair{"PersistentList", &content.persistent},
                                        {"PreLogonList", &content.preLogon},
                                        {"PostLogonList", &content.postLogon}})
        std::ranges::transform(ItemsOf(document, section), std::back_inserter(*list), TextOf);
    return content;
}

} // namespace

std::optional<StoreContent> ReadExportedDatabase(const std::string& path)
{
    const std::string bytes = Load(path).value_or("");
    const std::optional<SecretText> body = DecodeExportFile(bytes);
    if (!body)
        return std::nullopt;
    EXPORT_FILE_HEADER header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (header.TextLength != body->text.size() || header.Checksum != ComputeFileChecksum(body->text))
        return std::nullopt;

    const ComApartment apartment;
    const XmlDocument document = dom::NewDocument();
    if (!document || !dom::Load(document.Get(), body->text))
        return std::nullopt;
    try
    {
        return ContentOf(document);
    }
    catch (const CProfileXmlException&)
    {
        return std::nullopt;
    }
}

} // namespace standin
