// A user's or the shared 9.0 database: profiles, preferences and PACs.
#pragma once

#include "sdk/WlanStore.h"
#include "store/XmlDatabase.h"

// Parts the name of the last profile from its number.
constexpr std::string_view kNameSeparator = "|||";
// The name that stands for no last profile.
constexpr char kNoLastProfile[] = "~";

// The position of kNameSeparator, or npos.
size_t FindNameSeparator(std::string_view text);

struct LastProfile
{
    // The entry follows a rename of its profile, and goes with it.
    bool FollowsProfile() const { return (value & 1) != 0; }

    std::string name; // empty when there is none
    int32_t value = 0;
};

class CProfileXml final : public XmlDatabase
{
public:
    static const DatabaseFormat kFormat;

    // userText goes into the pass phrase. Null means the running user, or the machine where it has one store for all.
    CProfileXml(CEvTraceLogger* logger, const char* dbPath, const char* userText)
        : XmlDatabase(kFormat, logger, dbPath, userText)
    {
    }
    CProfileXml() : CProfileXml(nullptr, "", nullptr) {}

    // Replaces whatever is at dbPath. False when the file cannot be written.
    static bool CreateInitialDb(const char* dbPath, const char* userText);
    static std::string BuildDbPassphrase(const char* driveRoot, const char* userText);

    // Each answers whether it changed the document; a name that is taken is refused. The preferred list follows a
    // creation and a deletion, the last profile a deletion and a rename.
    bool CreateProfile(const Profile& record);
    bool DeleteProfile(std::string_view name);
    bool RenameProfile(const char* oldName, const char* newName);

    LastProfile GetLastProfile();
    void SetLastProfile(const char* name, int32_t value);
    void RenameLastProfile(const char* oldName, const char* newName);

    // These three answer false in place of throwing, and may then have rewritten some of the list. Null changes
    // nothing.
    bool SetPreferredList(const PROFILE_NAME_LIST* list);
    bool SetExcludeList(const CSortedStringList* list);
    bool SetTrustedServerList(const CSortedStringList* list);

    void GetExcludeList(CSortedStringList& out);
    void GetTrustedServerList(CSortedStringList& out);
    void RefreshPreferredList(const char* oldName, const char* newName);

    // Deletes the profile as well.
    bool RemovePreferredProfile(std::string_view name);
    // These two do not mark the document modified.
    bool RemoveExcludedNetwork(std::string_view ssid);
    bool RemoveTrustedServer(std::string_view name);

    // CreatePac does not look for a PAC that the new one supersedes.
    bool CreatePac(const CPacData& pac);
    bool DeletePac(std::span<const uint8_t> aid, std::string_view iid);
    void GetAllPacs(std::vector<CPacData>& pacs);

    XmlNode BuildPacNode(const CPacData& pac);
    void ParsePacNode(IXMLDOMNode* element, CPacData& pac);
    void ParsePacField(IXMLDOMNode* child, CPacData& pac);
    bool PacNodeMatches(IXMLDOMNode* element, std::span<const uint8_t> aid, std::string_view iid);

    using XmlDatabase::TraceError;
    using XmlDatabase::TraceError2;
    using XmlDatabase::TraceErrorCode;

private:
    struct LastProfileNodes
    {
        XmlNode element;
        XmlNode text;
    };

    LastProfileNodes SelectLastProfile();
    bool TrySetList(const std::vector<std::string>* names, const NameListFormat& list);
};
