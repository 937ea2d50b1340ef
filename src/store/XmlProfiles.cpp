// The Profile elements.
#include "store/ProfileFields.h"
#include "store/XmlDatabase.h"

namespace
{

constexpr size_t kFieldTextSize = 400;
constexpr size_t kNameTextSize = 500;
constexpr char kInCreateProfile[] = "in CProfileXml::CreateProfile()";

constexpr XmlCheck kCheckSelect = ThrowIfFailed<CXmlSelectProfilesNodeException>;
constexpr XmlCheck kCheckProfiles = ThrowIfFailed<CXmlGetProfilesNodeException>;
constexpr XmlCheck kCheckFields = ThrowIfFailed<CXmlGetProfileElemsException>;
constexpr XmlCheck kCheckName = ThrowIfFailed<CXmlGetElemTextException>;

} // namespace

XmlNode XmlDatabase::BuildProfileNode(const Profile& record)
{
    return OnDocument([&] {
        XmlNode element = CreateElementNode("Profile");
        for (const ProfileField& field : ProfileFields())
            CreateAppendXmlNode(element.Get(), field.name, field.text(record).c_str());
        return element;
    });
}

void XmlDatabase::ParseProfileNode(IXMLDOMNode* element, Profile& record)
{
    RequireArguments(element);
    Traced([&] {
        for (const XmlNode& child : dom::Children(element, kCheckFields))
            ParseProfileField(child.Get(), record);
    });
}

void XmlDatabase::ParseProfileField(IXMLDOMNode* child, Profile& record)
{
    RequireArguments(child);
    const std::string name = dom::Name(child, kCheckName);
    Traced([&] {
        const std::string text = GetNodeText(child, kFieldTextSize);
        const FieldOutcome outcome = SetProfileField(record, name, text);
        if (outcome == FieldOutcome::TooLong)
            TraceError(TRACE_XML_HEX_CONVERSION, "An error occurred while converting hex string to binary blob.");
        if (outcome != FieldOutcome::UnknownName)
            return;
        if (name != "ProfileApplyOptions" || !m_format.readsApplyOptions)
            throw CXmlUnknownDataTypeException();
        record.ProfileApplyOptions = ParseInt32(text);
    });
}

Profile XmlDatabase::ReadRecord(IXMLDOMNode* element)
{
    // Stray text between the profiles is damage, not a profile without a name.
    if (dom::Name(element, kCheckName) == "#text")
        throw CXmlUnknownDataTypeException();
    Profile record;
    ParseProfileNode(element, record);
    return record;
}

bool XmlDatabase::ProfileNodeHasName(IXMLDOMNode* element, std::string_view name)
{
    RequireArguments(element);
    return Traced([&] {
        const XmlNode child = dom::Select(element, "Name", kCheckFields);
        return child && GetNodeText(child.Get(), kNameTextSize) == name;
    });
}

// Reads only the names. Parsing the profiles is most of the cost of a change.
XmlDatabase::FoundProfile XmlDatabase::FindProfile(std::string_view name)
{
    XmlNode parent = SelectRequired(m_format.profilesPath, Purpose::Content, kCheckSelect);
    for (XmlNode& element : dom::Children(parent.Get(), kCheckProfiles))
    {
        if (ProfileNodeHasName(element.Get(), name))
            return {std::move(parent), std::move(element)};
    }
    return {std::move(parent), {}};
}

void XmlDatabase::GetAllProfiles(std::vector<Profile>& records)
{
    OnDocument([&] {
        const XmlNode parent =
            SelectRequired<CXmlSelectProfilesNodeException>(m_format.profilesPath, Purpose::Reading, kCheckSelect);
        for (const XmlNode& element : dom::Children(parent.Get(), kCheckProfiles))
            records.push_back(ReadRecord(element.Get()));
    });
}

bool XmlDatabase::ProfileExists(std::string_view name)
{
    return OnDocument([&] { return static_cast<bool>(FindProfile(name).element); });
}

std::optional<std::string> XmlDatabase::GetProfileXml(std::string_view name)
{
    return OnDocument([&] {
        const XmlNode element = FindProfile(name).element;
        return element ? std::optional(dom::Serialize(element.Get())) : std::nullopt;
    });
}

bool XmlDatabase::AddProfileElement(const Profile& record)
{
    const FoundProfile found = FindProfile(ProfileName(record));
    if (found.element)
        return false;
    AppendCreated(found.parent.Get(), BuildProfileNode(record), kInCreateProfile);
    m_bModified = true;
    return true;
}

bool XmlDatabase::ReplaceProfile(std::string_view name, const Profile& record)
{
    return OnDocument([&] {
        const FoundProfile found = FindProfile(name);
        if (!found.element || (ProfileName(record) != name && ProfileExists(ProfileName(record))))
            return false;
        AppendCreated(found.parent.Get(), BuildProfileNode(record), kInCreateProfile);
        dom::Remove(found.parent.Get(), found.element.Get(), kCheckProfiles);
        m_bModified = true;
        return true;
    });
}

bool XmlDatabase::RenameProfileElement(std::string_view oldName, std::string_view newName)
{
    const XmlNode element = FindProfile(oldName).element;
    if (!element)
        return false;
    Profile record = ReadRecord(element.Get());
    SetField(record.Name, newName);
    return ReplaceProfile(oldName, record);
}

bool XmlDatabase::DeleteProfileElement(std::string_view name)
{
    const FoundProfile found = FindProfile(name);
    if (!found.element)
        return false;
    dom::Remove(found.parent.Get(), found.element.Get(), kCheckProfiles);
    m_bModified = true;
    return true;
}

void XmlDatabase::ParseExportedProfile(std::string_view text, Profile& record)
{
    m_szDbPath.clear();
    const ScopeExit close([&] { CloseDocument(); });
    OpenText(text);
    Traced([&] {
        const XmlNode element = dom::Select(m_pDocument.Get(), "//ExportedProfiles/Profile",
                                            ThrowIfFailed<CXmlGetIndividualProfileException>);
        if (!element)
            throw CXmlGetIndividualProfileException();
        ParseProfileNode(element.Get(), record);
    });
}
