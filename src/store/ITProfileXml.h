// The administrator's 9.0 database: profiles for all users, and three lists that name some of them. It never traces.
#pragma once

#include "store/XmlDatabase.h"

constexpr NameListFormat kPersistentList = {"//ITProfileDatabase/PersistentList", "Profile"};
constexpr NameListFormat kPreLogonList = {"//ITProfileDatabase/PreLogonList", "Profile"};
constexpr NameListFormat kPostLogonList = {"//ITProfileDatabase/PostLogonList", "Profile"};

class CITProfileXml final : public XmlDatabase
{
public:
    static const DatabaseFormat kFormat;

    // The pass phrase is the same for every user text.
    CITProfileXml(const char* dbPath, const char* userText) : XmlDatabase(kFormat, nullptr, dbPath, userText) {}

    // Replaces whatever is at dbPath. False when the file cannot be written.
    static bool CreateInitialDatabase(const char* dbPath, const char* userText);
    static std::string BuildDatabasePassphrase(const char* driveRoot)
    {
        return PassPhrase(kFormat, driveRoot, nullptr);
    }

    void Load() { OpenDatabase(); }
    void Save(const char* path) { SaveDatabase(path); }
    void SaveToFile(const char* path) { SaveDomToFile(path); }
    bool LoadXml(std::string_view text) { return LoadXmlText(text); }
    std::string GetXml() { return GetDocumentXml(); }

    void ReadProfiles(std::vector<Profile>& records, std::vector<PROFILE_INFO>& summaries);
    void LoadExportedProfiles(std::string_view text, Profile& record) { ParseExportedProfile(text, record); }

    // Each answers whether it changed the document; a name that is taken is refused. The lists follow only an
    // addition, by the bits of its ProfileType, and a deletion.
    bool AddProfile(const Profile& record);
    bool UpdateProfile(std::string_view name, const Profile& record) { return ReplaceProfile(name, record); }
    bool RenameProfile(std::string_view oldName, std::string_view newName);
    bool DeleteProfile(std::string_view name);

    // Of the list operations only the setters mark the document modified. A null list is an empty one.

    // On every list whose bit of ProfileType is in mask.
    void AddToLists(const char* name, uint32_t mask);
    void RemoveFromLists(std::string_view name, uint32_t mask);

    void AddToPersistentList(const char* name) { AddToList(name, kPersistentList); }
    void AddToPreLogonList(const char* name) { AddToList(name, kPreLogonList); }
    void AddToPostLogonList(const char* name) { AddToList(name, kPostLogonList); }
    void RemoveFromPersistentList(std::string_view name) { RemoveFromList(name, kPersistentList); }
    void RemoveFromPreLogonList(std::string_view name) { RemoveFromList(name, kPreLogonList); }
    void RemoveFromPostLogonList(std::string_view name) { RemoveFromList(name, kPostLogonList); }
    void SetPersistentList(const PROFILE_NAME_LIST* list) { SetList(NamesOf(list), kPersistentList); }
    void SetPreLogonList(const PROFILE_NAME_LIST* list) { SetList(NamesOf(list), kPreLogonList); }
    void SetPostLogonList(const PROFILE_NAME_LIST* list) { SetList(NamesOf(list), kPostLogonList); }
    std::vector<std::string> ReadPersistentList() { return ReadListEntries(kPersistentList); }
    std::vector<std::string> ReadPreLogonList() { return ReadListEntries(kPreLogonList); }
    std::vector<std::string> ReadPostLogonList() { return ReadListEntries(kPostLogonList); }
    std::vector<std::string> ReadPreferredProfiles() { return GetPreferredList(); }
    void ReadAllLists();

    void ReadProfile(IXMLDOMNode* element, Profile& record) { ParseProfileNode(element, record); }
    void ReadProfileField(IXMLDOMNode* child, Profile& record) { ParseProfileField(child, record); }
    void ReadFieldAtoC(IXMLDOMNode* child, Profile& record) { ReadFieldBetween('A', 'C', child, record); }
    void ReadFieldDtoF(IXMLDOMNode* child, Profile& record) { ReadFieldBetween('D', 'F', child, record); }
    void ReadFieldGtoO(IXMLDOMNode* child, Profile& record) { ReadFieldBetween('G', 'O', child, record); }
    void ReadFieldPtoS(IXMLDOMNode* child, Profile& record) { ReadFieldBetween('P', 'S', child, record); }
    void ReadFieldTtoZ(IXMLDOMNode* child, Profile& record) { ReadFieldBetween('T', 'Z', child, record); }

    size_t GetNodeBytes(IXMLDOMNode* node, std::span<char> out) { return GetNodeTextLen(node, out); }
    XmlNode CreateElement(const char* name) { return CreateElementNode(name); }
    XmlNode CreateTextElement(const char* name, const char* text) { return CreateElemAppendTextNode(name, text); }
    void AppendTextElement(IXMLDOMNode* parent, const char* name, const char* text)
    {
        CreateAppendXmlNode(parent, name, text);
    }

private:
    // Refuses a field whose name begins with another letter.
    void ReadFieldBetween(char first, char last, IXMLDOMNode* child, Profile& record);
};
