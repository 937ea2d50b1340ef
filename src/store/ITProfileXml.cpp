#include "store/ITProfileXml.h"

#include "frame/FixedValues.h"
#include "store/ProfileFields.h"

namespace
{

constexpr char kEmptyDocument[] =
    R"(<?xml version="1.0"?><ITProfileDatabase><PersistentList></PersistentList><PreLogonList></PreLogonList>)"
    "<PostLogonList></PostLogonList><Profiles></Profiles><PACSection></PACSection></ITProfileDatabase>";

constexpr struct
{
    uint32_t bit;
    const NameListFormat& format;
} kLists[] = {
    {PROFILE_TYPE_PERSISTENT, kPersistentList},
    {PROFILE_TYPE_PRELOGON, kPreLogonList},
    {PROFILE_TYPE_POSTLOGON, kPostLogonList},
};

} // namespace

const DatabaseFormat CITProfileXml::kFormat = {
    .emptyDocument = kEmptyDocument,
    .profilesPath = "//ITProfileDatabase/Profiles",
    .passPhraseText = [](const char*) { return ReadSetting(Setting::AdminStoreText); },
    .readsApplyOptions = false,
};

bool CITProfileXml::CreateInitialDatabase(const char* dbPath, const char* userText)
{
    return WriteDatabase(kFormat, dbPath, userText, kEmptyDocument);
}

void CITProfileXml::ReadProfiles(std::vector<Profile>& records, std::vector<PROFILE_INFO>& summaries)
{
    const size_t known = records.size();
    GetAllProfiles(records);
    for (const Profile& record : std::span(records).subspan(known))
        summaries.push_back(SummarizeProfile(record));
}

bool CITProfileXml::AddProfile(const Profile& record)
{
    RequireDocument();
    if (!AddProfileElement(record))
        return false;
    AddToLists(ProfileName(record).c_str(), record.ProfileType);
    return true;
}

bool CITProfileXml::RenameProfile(std::string_view oldName, std::string_view newName)
{
    RequireDocument();
    if (!RenameProfileElement(oldName, newName))
        return false;
    ReadAllLists();
    return true;
}

bool CITProfileXml::DeleteProfile(std::string_view name)
{
    RequireDocument();
    if (!DeleteProfileElement(name))
        return false;
    RemoveFromLists(name, PROFILE_TYPE_PERSISTENT | PROFILE_TYPE_PRELOGON | PROFILE_TYPE_POSTLOGON);
    return true;
}

void CITProfileXml::AddToLists(const char* name, uint32_t mask)
{
    for (const auto& list : kLists)
    {
        if (mask & list.bit)
            AddToList(name, list.format);
    }
}

void CITProfileXml::RemoveFromLists(std::string_view name, uint32_t mask)
{
    for (const auto& list : kLists)
    {
        if (mask & list.bit)
            RemoveFromList(name, list.format);
    }
}

void CITProfileXml::ReadAllLists()
{
    for (const auto& list : kLists)
        ReadListEntries(list.format);
}

void CITProfileXml::ReadFieldBetween(char first, char last, IXMLDOMNode* child, Profile& record)
{
    RequireArguments(child);
    const char initial = dom::Name(child, ThrowIfFailed<CXmlGetElemTextException>)[0];
    if (initial < first || initial > last)
        throw CXmlUnknownDataTypeException();
    ReadProfileField(child, record);
}
