// The PacData elements.
#include "frame/HexText.h"
#include "store/ProfileXml.h"

namespace
{

constexpr char kPacSection[] = "//ProfileDatabase/PACSection";

constexpr XmlCheck kCheckSelect = ThrowIfFailed<CXmlSelectPacDataNodeException>;
constexpr XmlCheck kCheckPacs = ThrowIfFailed<CXmlGetPacDataNodeException>;
constexpr XmlCheck kCheckFields = ThrowIfFailed<CXmlGetPacDataElemsException>;

struct PacField
{
    const char* name;
    std::string (*text)(const CPacData& pac); // empty for a field that is not written
    void (*set)(CPacData& pac, const std::string& text);
};

template <auto Bytes, auto Count>
constexpr PacField Hex(const char* name)
{
    return {name, [](const CPacData& pac) { return BinaryToHexString(FieldBytes(pac.*Bytes, pac.*Count)); },
            [](CPacData& pac, const std::string& text) {
                const std::vector<uint8_t> bytes = HexStringToBinary(text);
                if (bytes.size() > sizeof(pac.*Bytes))
                    return;
                std::ranges::copy(bytes, pac.*Bytes);
                pac.*Count = static_cast<uint32_t>(bytes.size());
            }};
}

template <auto Characters, auto Count>
constexpr PacField Text(const char* name)
{
    return {name,
            [](const CPacData& pac) {
                return std::string(FieldText(pac.*Characters).substr(0, pac.*Count ? sizeof(pac.*Characters) - 1 : 0));
            },
            [](CPacData& pac, const std::string& text) {
                SetField(pac.*Characters, text);
                pac.*Count = static_cast<uint32_t>(FieldText(pac.*Characters).size());
            }};
}

constexpr PacField kPacFields[] = {
    {"CredLifeTime", [](const CPacData& pac) { return std::to_string(static_cast<int32_t>(pac.CredLifeTime)); },
     [](CPacData& pac, const std::string& text) { pac.CredLifeTime = ParseInt32(text); }},
    Hex<&CPacData::PacKey, &CPacData::PacKeyLength>("PacKey"),
    Hex<&CPacData::PacOpaque, &CPacData::PacOpaqueLength>("PacOpaque"),
    Hex<&CPacData::Aid, &CPacData::AidLength>("Aid"),
    Text<&CPacData::Iid, &CPacData::IidLength>("Iid"),
    Text<&CPacData::AidInfo, &CPacData::AidInfoLength>("AidInfo"),
};

} // namespace

XmlNode CProfileXml::BuildPacNode(const CPacData& pac)
{
    return OnDocument([&] {
        XmlNode element = CreateElementNode("PacData");
        for (const PacField& field : kPacFields)
        {
            if (const std::string text = field.text(pac); !text.empty())
                CreateAppendXmlNode(element.Get(), field.name, text.c_str());
        }
        return element;
    });
}

void CProfileXml::ParsePacNode(IXMLDOMNode* element, CPacData& pac)
{
    RequireArguments(element);
    Traced([&] {
        for (const XmlNode& child : dom::Children(element, kCheckFields))
            ParsePacField(child.Get(), pac);
    });
}

void CProfileXml::ParsePacField(IXMLDOMNode* child, CPacData& pac)
{
    const std::string text = GetNodeTextAlloc(child);
    const auto* const field = std::ranges::find(kPacFields, dom::Name(child, kCheckFields), &PacField::name);
    if (field != std::end(kPacFields))
        field->set(pac, text);
}

bool CProfileXml::PacNodeMatches(IXMLDOMNode* element, std::span<const uint8_t> aid, std::string_view iid)
{
    RequireArguments(element);
    bool aidMatches = false;
    bool iidMatches = false;
    for (const XmlNode& child : dom::Children(element, kCheckFields))
    {
        const std::string name = dom::Name(child.Get(), ThrowIfFailed<CXmlGetElemTextException>);
        aidMatches |= name == "Aid" && std::ranges::equal(HexToBinary(GetNodeTextAlloc(child.Get())), aid);
        iidMatches |= name == "Iid" && GetNodeTextAlloc(child.Get()) == iid;
    }
    return aidMatches && iidMatches;
}

bool CProfileXml::CreatePac(const CPacData& pac)
{
    return OnDocument([&] {
        const XmlNode section = SelectRequired(kPacSection, Purpose::Changing, kCheckSelect);
        AppendCreated(section.Get(), BuildPacNode(pac), "in CProfileXml::CreatePac()");
        m_bModified = true;
        return true;
    });
}

bool CProfileXml::DeletePac(std::span<const uint8_t> aid, std::string_view iid)
{
    return OnDocument([&] {
        constexpr XmlCheck check = ThrowIfFailed<CXmlGetProfilesNodeException>;
        const XmlNode section = SelectRequired(kPacSection, Purpose::Content, kCheckSelect);
        for (const XmlNode& element : dom::Children(section.Get(), check))
        {
            if (PacNodeMatches(element.Get(), aid, iid))
            {
                dom::Remove(section.Get(), element.Get(), check);
                m_bModified = true;
                return true;
            }
        }
        return false;
    });
}

void CProfileXml::GetAllPacs(std::vector<CPacData>& pacs)
{
    OnDocument([&] {
        const XmlNode section =
            SelectRequired<CXmlSelectPacDataNodeException>(kPacSection, Purpose::Reading, kCheckSelect);
        for (const XmlNode& element : dom::Children(section.Get(), kCheckPacs))
        {
            CPacData pac;
            ParsePacNode(element.Get(), pac);
            pacs.push_back(pac);
        }
    });
}
