// What the two kinds of 9.0 database have in common: the encrypted file, the Profile element, and lists of names.
//
// The file is the document's text under CCapiEncrypter and nothing else. Its pass phrase ends in the serial number of
// its volume, so it opens only where it was written.
//
// Failures are thrown as CProfileXmlException, those of the cipher as CCapiEncrypterException. With a logger each
// operation that a failure leaves traces it. Names are compared exactly.
#pragma once

#include "frame/EvTraceLogger.h"
#include "frame/ProfileRecord.h"
#include "frame/ResultCodes.h"
#include "security/CapiEncrypter.h"
#include "store/Dom.h"
#include "store/SortedStringList.h"

// Where the kinds differ.
struct DatabaseFormat
{
    const char* emptyDocument;
    const char* profilesPath;
    std::string (*passPhraseText)(const char* userText);
    bool readsApplyOptions;
};

// An element whose children hold one name each.
struct NameListFormat
{
    const char* path;
    const char* entryName;
    XmlCheck select = ThrowIfFailed<CXmlSelectPrefProfileNodeException>;
    XmlCheck read = ThrowIfFailed<CXmlGetPrefProfileNodeException>;
    XmlCheck add = ThrowIfFailed<CXmlSetPreferredListException>;
    XmlCheck remove = ThrowIfFailed<CXmlRemovePreferredProfileException>;
};

constexpr NameListFormat kPreferredList = {"//ProfileDatabase/Preferences/PreferredProfiles", "Profile"};

constexpr char kInvalidParameterText[] = "One or more given parameters are invalid!";

class XmlDatabase
{
public:
    XmlDatabase(const XmlDatabase&) = delete;
    XmlDatabase& operator=(const XmlDatabase&) = delete;
    // Saves a modified document, and does not report a failure.
    virtual ~XmlDatabase();

    // The file.

    // The first creates a missing file. The last loads a text in place of the file.
    void OpenDatabase();
    void OpenExisting();
    void OpenText(std::string_view text);

    // Replaces path whole, and only with a text that loads again. The pass phrase is that of the object's own path.
    void SaveDatabase(const char* path);
    // Keeps the destructor from saving.
    void DiscardChanges() { m_bModified = false; }
    // Unencrypted.
    void SaveDomToFile(const char* path);

    bool LoadXmlText(std::string_view text);
    std::string GetDocumentXml();

    // Makes text the database at path. False when the file cannot be written.
    static bool WriteDatabase(const DatabaseFormat& format, const char* path, const char* userText,
                              std::string_view text);

    static bool FileExists(const char* path);
    static void FreeBuffer(std::string& text);
    static std::string ReadWindowsProductId();
    static const char* BoolToText(uint32_t value);

    // Profiles.

    void GetAllProfiles(std::vector<Profile>& records);
    bool ProfileExists(std::string_view name);
    std::optional<std::string> GetProfileXml(std::string_view name);

    // The profile becomes the last one; no list follows. False, with nothing changed, when there is none of that
    // name or another has the record's.
    bool ReplaceProfile(std::string_view name, const Profile& record);

    // Reads the first profile of an exported text over record. The object has no document afterwards.
    void ParseExportedProfile(std::string_view text, Profile& record);

    XmlNode BuildProfileNode(const Profile& record);
    void ParseProfileNode(IXMLDOMNode* element, Profile& record);
    void ParseProfileField(IXMLDOMNode* child, Profile& record);
    bool ProfileNodeHasName(IXMLDOMNode* element, std::string_view name);

    // Lists.

    // Does not mark the document modified.
    void AddPreferredProfile(const char* name) { AddToList(name, kPreferredList); }
    std::vector<std::string> GetPreferredList() { return ReadListEntries(kPreferredList); }

    // An entry without text is skipped; the second traces it.
    std::vector<std::string> CollectNodeTexts(std::span<const XmlNode> entries);
    void ReadSsidListNodes(std::span<const XmlNode> entries, CSortedStringList& out);

    // Nodes.

    // The text of the first child, as it fits size bytes with a terminator; empty without a child.
    std::string GetNodeText(IXMLDOMNode* node, size_t size);
    // These two need a child. The second writes no terminator, and answers the whole length.
    std::string GetNodeTextAlloc(IXMLDOMNode* node);
    size_t GetNodeTextLen(IXMLDOMNode* node, std::span<char> out);

    XmlNode CreateElementNode(const char* name);
    // Fails for a text that would not read back from the file as it is.
    XmlNode CreateTextNode(const char* text);
    XmlNode CreateElemAppendTextNode(const char* name, const char* text);
    void CreateAppendXmlNode(IXMLDOMNode* parent, const char* name, const char* text);

protected:
    XmlDatabase(const DatabaseFormat& format, CEvTraceLogger* logger, const char* dbPath, const char* userText);

    static std::string PassPhrase(const DatabaseFormat& format, const char* driveRoot, const char* userText);

    // The profile operations without their effect on the lists. Each answers whether it changed the document.
    bool AddProfileElement(const Profile& record);
    bool RenameProfileElement(std::string_view oldName, std::string_view newName);
    bool DeleteProfileElement(std::string_view name);

    // Only SetList marks the document modified. RemoveFromList removes the first entry of that name.
    void AddToList(const char* name, const NameListFormat& list);
    bool RemoveFromList(std::string_view name, const NameListFormat& list);
    void SetList(std::span<const std::string> names, const NameListFormat& list);
    std::vector<std::string> ReadListEntries(const NameListFormat& list);
    std::vector<XmlNode> ListEntries(const NameListFormat& list);

    // An element that has to be there; its absence is traced and thrown.
    enum class Purpose
    {
        Reading,
        Changing,
        Content,
    };
    template <class Missing = CXmlEmptyNodeException>
    XmlNode SelectRequired(const char* path, Purpose purpose, XmlCheck check)
    {
        XmlNode node = dom::Select(m_pDocument.Get(), path, check);
        if (node)
            return node;
        TraceMissingNode(path, purpose);
        throw Missing();
    }

    // Runs the body of an operation, and traces the failure that leaves it.
    template <class Body>
    auto Traced(Body body) -> decltype(body())
    {
        try
        {
            return body();
        }
        catch (const CProfileXmlException& failure)
        {
            TraceFailure(failure.GetErrorCode());
            throw;
        }
    }

    // The same for an operation that needs the document.
    template <class Body>
    auto OnDocument(Body body) -> decltype(body())
    {
        RequireDocument();
        return Traced(body);
    }

    bool IsOpen() const { return static_cast<bool>(m_pDocument); }
    void RequireDocument() const;
    void RequireArguments(bool given) const
    {
        if (!given)
            RefuseArguments();
    }
    // where names the operation in the trace of an element that was not created.
    void RequireCreated(bool created, const char* where) const;
    void AppendCreated(IXMLDOMNode* parent, const XmlNode& element, const char* where) const;

    void TraceError(uint32_t id, const char* text) const;
    void TraceError2(uint32_t id, const char* text, const char* detail) const;
    void TraceErrorCode(uint32_t id, const char* text, uint32_t number) const;
    void TraceMissingNode(const char* node, Purpose purpose) const;

    bool m_bModified = false;

private:
    struct FoundProfile
    {
        XmlNode parent;
        XmlNode element; // empty when there is none of that name
    };

    const char* UserText() const { return m_pszUserText ? m_pszUserText->c_str() : nullptr; }

    // Both are slow to make, and are kept once they are needed.
    CCapiEncrypter& Cipher();
    IXMLDOMDocument2* Scratch();

    XmlDocument NewDocument() const;
    void CreateDocument();
    void CloseDocument();
    void LoadIntoDocument(std::string_view text);
    template <class Body>
    void Opening(Body body);
    [[noreturn]] void FailSave(uint32_t id, const char* text) const;
    [[noreturn]] void RefuseArguments() const;
    void TraceFailure(uint32_t code) const;

    void AppendEntry(IXMLDOMNode* parent, const char* name, const NameListFormat& list);
    FoundProfile FindProfile(std::string_view name);
    Profile ReadRecord(IXMLDOMNode* element);

    const DatabaseFormat& m_format;
    std::optional<ComApartment> m_apartment; // outlives the documents
    XmlDocument m_pDocument;
    XmlDocument m_scratch; // for trying whether a text loads
    std::optional<CCapiEncrypter> m_cipher;
    std::string m_szDbPath;
    std::optional<std::string> m_pszUserText;
    CEvTraceLogger* m_pLogger;
};
