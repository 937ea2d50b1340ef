#include "store/ProfileXml.h"

#include "frame/FixedValues.h"
#include "frame/GuiFeatureSet.h"
#include "store/ProfileFields.h"

namespace
{

constexpr char kEmptyDocument[] =
    R"(<?xml version="1.0"?><ProfileDatabase><Preferences><LastProfile>~</LastProfile>)"
    "<PreferredProfiles></PreferredProfiles><ExcludeList></ExcludeList><TrustedServerList></TrustedServerList>"
    "</Preferences><Profiles></Profiles><PACSection></PACSection></ProfileDatabase>";

constexpr NameListFormat kExcludeList = {
    .path = "//ProfileDatabase/Preferences/ExcludeList",
    .entryName = "SSID",
    .select = ThrowIfFailed<CXmlSelectNetworkExcludeNodeException>,
    .read = ThrowIfFailed<CXmlGetNetworkExcludeNodeException>,
    .add = ThrowIfFailed<CXmlSetNetworkExcludeException>,
    .remove = ThrowIfFailed<CXmlRemoveNetworkExcludeException>,
};

constexpr NameListFormat kTrustedServerList = {
    .path = "//ProfileDatabase/Preferences/TrustedServerList",
    .entryName = "TSL",
    .select = ThrowIfFailed<CXmlSelectTrustedListNodeException>,
    .read = ThrowIfFailed<CXmlGetTrustedListNodeException>,
    .add = ThrowIfFailed<CXmlSetTrustedListNodeException>,
    .remove = ThrowIfFailed<CXmlRemoveTrustedListNodeException>,
};

constexpr size_t kLongestLastProfileText = 399;
constexpr size_t kLongestName = sizeof(PROFILE_NAME) - 1;
constexpr DWORD kLogonNameSize = 49;

std::string PassPhraseText(const char* userText)
{
    if (userText)
        return userText;
    if (GuiFeatureSet().IsBit18())
        return ReadSetting(Setting::SharedStoreText);
    char name[kLogonNameSize] = {};
    DWORD size = sizeof(name);
    return GetUserNameA(name, &size) ? std::string(FieldText(name)) : ReadSetting(Setting::UnknownUserText);
}

} // namespace

size_t FindNameSeparator(std::string_view text)
{
    for (size_t start = 0;;)
    {
        const size_t distance = FindChar(text.substr(start), kNameSeparator.front());
        if (distance == std::string_view::npos)
            return distance;
        if (text.substr(start + distance).starts_with(kNameSeparator))
            return start + distance;
        start += distance + 1;
    }
}

const DatabaseFormat CProfileXml::kFormat = {
    .emptyDocument = kEmptyDocument,
    .profilesPath = "//ProfileDatabase/Profiles",
    .passPhraseText = PassPhraseText,
    .readsApplyOptions = true,
};

bool CProfileXml::CreateInitialDb(const char* dbPath, const char* userText)
{
    return WriteDatabase(kFormat, dbPath, userText, kEmptyDocument);
}

std::string CProfileXml::BuildDbPassphrase(const char* driveRoot, const char* userText)
{
    if (!driveRoot)
        throw CXmlInvalidParameterException();
    return PassPhrase(kFormat, driveRoot, userText);
}

bool CProfileXml::CreateProfile(const Profile& record)
{
    return OnDocument([&] {
        if (!AddProfileElement(record))
            return false;
        AddPreferredProfile(ProfileName(record).c_str());
        return true;
    });
}

bool CProfileXml::DeleteProfile(std::string_view name)
{
    return OnDocument([&] {
        if (!DeleteProfileElement(name))
            return false;
        RemoveFromList(name, kPreferredList);
        if (const LastProfile last = GetLastProfile(); last.name == name && last.FollowsProfile())
            SetLastProfile(kNoLastProfile, 0);
        return true;
    });
}

bool CProfileXml::RenameProfile(const char* oldName, const char* newName)
{
    RequireArguments(oldName && newName);
    return OnDocument([&] {
        if (!RenameProfileElement(oldName, newName))
            return false;
        RenameLastProfile(oldName, newName);
        RefreshPreferredList(oldName, newName);
        return true;
    });
}

CProfileXml::LastProfileNodes CProfileXml::SelectLastProfile()
{
    XmlNode element =
        SelectRequired<CXmlGetLastProfileNodeException>("//ProfileDatabase/Preferences/LastProfile", Purpose::Reading,
                                                        ThrowIfFailed<CXmlSearchLastProfileNodeException>);
    XmlNode text = dom::FirstChild(element.Get(), ThrowIfFailed<CXmlGetLastProfileNodeException>);
    if (!text)
    {
        TraceMissingNode("LastProfile", Purpose::Reading);
        throw CXmlGetLastProfileNodeException();
    }
    return {std::move(element), std::move(text)};
}

LastProfile CProfileXml::GetLastProfile()
{
    RequireArguments(IsOpen());
    return Traced([&]() -> LastProfile {
        const std::string text =
            dom::Value(SelectLastProfile().text.Get(), ThrowIfFailed<CXmlGetLastProfileValueException>)
                .substr(0, kLongestLastProfileText);
        const size_t separator = FindNameSeparator(text);
        if (text.starts_with(kNoLastProfile) || separator == std::string::npos)
            return {};
        return {text.substr(0, std::min(separator, kLongestName)),
                ParseInt32(text.substr(separator + kNameSeparator.size()))};
    });
}

void CProfileXml::SetLastProfile(const char* name, int32_t value)
{
    RequireArguments(IsOpen() && name);
    Traced([&] {
        constexpr XmlCheck check = ThrowIfFailed<CXmlSetLastProfileValueException>;
        const std::string text = std::string(name).append(kNameSeparator).append(std::to_string(value));
        const LastProfileNodes nodes = SelectLastProfile();
        const XmlNode newText = CreateTextNode(text.substr(0, kLongestLastProfileText).c_str());
        for (const XmlNode& child : dom::Children(nodes.element.Get(), check))
            dom::Remove(nodes.element.Get(), child.Get(), check);
        dom::Append(nodes.element.Get(), newText.Get(), check);
        m_bModified = true;
    });
}

void CProfileXml::RenameLastProfile(const char* oldName, const char* newName)
{
    RequireArguments(oldName && newName);
    OnDocument([&] {
        if (const LastProfile last = GetLastProfile(); last.name == oldName && last.FollowsProfile())
            SetLastProfile(newName, 1);
    });
}

bool CProfileXml::TrySetList(const std::vector<std::string>* names, const NameListFormat& list)
{
    RequireDocument();
    try
    {
        if (names)
            SetList(*names, list);
        return true;
    }
    catch (const CProfileXmlException&)
    {
        return false;
    }
}

bool CProfileXml::SetPreferredList(const PROFILE_NAME_LIST* list)
{
    const std::vector<std::string> names = NamesOf(list);
    return TrySetList(list ? &names : nullptr, kPreferredList);
}

bool CProfileXml::SetExcludeList(const CSortedStringList* list)
{
    return TrySetList(list ? &list->Entries() : nullptr, kExcludeList);
}

bool CProfileXml::SetTrustedServerList(const CSortedStringList* list)
{
    return TrySetList(list ? &list->Entries() : nullptr, kTrustedServerList);
}

void CProfileXml::GetExcludeList(CSortedStringList& out)
{
    OnDocument([&] { ReadSsidListNodes(ListEntries(kExcludeList), out); });
}

void CProfileXml::GetTrustedServerList(CSortedStringList& out)
{
    OnDocument([&] { ReadSsidListNodes(ListEntries(kTrustedServerList), out); });
}

void CProfileXml::RefreshPreferredList(const char* oldName, const char* newName)
{
    RequireArguments(oldName && newName);
    OnDocument([&] { GetPreferredList(); });
}

bool CProfileXml::RemovePreferredProfile(std::string_view name)
{
    return RemoveFromList(name, kPreferredList) && DeleteProfile(name);
}

bool CProfileXml::RemoveExcludedNetwork(std::string_view ssid)
{
    return RemoveFromList(ssid, kExcludeList);
}

bool CProfileXml::RemoveTrustedServer(std::string_view name)
{
    return RemoveFromList(name, kTrustedServerList);
}
