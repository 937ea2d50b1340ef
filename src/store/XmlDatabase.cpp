// The encrypted file, and the traces.
#include "store/XmlDatabase.h"

#include "frame/FixedValues.h"
#include "frame/HexText.h"
#include "frame/HiveKey.h"
#include "frame/OsVersion.h"
#include "platform/File.h"
#include "platform/Library.h"
#include "store/SecretText.h"

#include <mbstring.h>

namespace
{

constexpr char kUnexpectedException[] = "An unexpected exception occured. It has this error code ";
constexpr char kSaveFailed[] = "An error occurred while saving the DOM tree to an XML file.";
constexpr size_t kLongestPassPhraseText = 49;

std::string DriveRoot(const std::string& path)
{
    return path.substr(0, std::size("C:\\") - 1);
}

// A failure whose code is that of S_FALSE is taken to say the same: COM was initialised already.
bool IsUsable(const ComApartment& apartment)
{
    return SUCCEEDED(apartment.Result()) || HRESULT_CODE(apartment.Result()) == S_FALSE;
}

} // namespace

XmlDatabase::XmlDatabase(const DatabaseFormat& format, CEvTraceLogger* logger, const char* dbPath, const char* userText)
    : m_format(format), m_szDbPath(OrEmpty(dbPath)), m_pLogger(logger)
{
    if (!dbPath)
        throw CXmlInvalidParameterException();
    if (userText)
        m_pszUserText = userText;
}

XmlDatabase::~XmlDatabase()
{
    if (m_bModified)
        IgnoreExceptions([this] { SaveDatabase(m_szDbPath.c_str()); });
}

std::string XmlDatabase::PassPhrase(const DatabaseFormat& format, const char* driveRoot, const char* userText)
{
    SecretText part(format.passPhraseText(userText).substr(0, kLongestPassPhraseText));
    _mbslwr(reinterpret_cast<unsigned char*>(part.text.data()));
    return Format("%s%u", part.text.c_str(), VolumeSerialOrFallback(driveRoot));
}

CCapiEncrypter& XmlDatabase::Cipher()
{
    if (!m_cipher)
        m_cipher.emplace(SecretText(PassPhrase(m_format, DriveRoot(m_szDbPath).c_str(), UserText())).text);
    return *m_cipher;
}

bool XmlDatabase::WriteDatabase(const DatabaseFormat& format, const char* path, const char* userText,
                                std::string_view text)
{
    return path && WriteWholeFile(path, XmlDatabase(format, nullptr, path, userText).Cipher().EncryptToNewBuffer(text));
}

// Only the code of a failure to open is passed on, not its class.
template <class Body>
void XmlDatabase::Opening(Body body)
{
    try
    {
        body();
    }
    catch (const CProfileXmlException& failure)
    {
        TraceFailure(failure.GetErrorCode());
        throw CProfileXmlException(failure.GetErrorCode());
    }
    catch (const CCapiEncrypterException& failure)
    {
        TraceError2(TRACE_XML_EXCEPTION, kUnexpectedException, "CCapiEncrypter exception: Database corrupt?");
        throw CCapiEncrypterException(failure.GetErrorCode());
    }
}

void XmlDatabase::OpenDatabase()
{
    // A creation that failed shows when the file is read.
    if (!FileExists(m_szDbPath.c_str()))
        Opening([&] { WriteDatabase(m_format, m_szDbPath.c_str(), UserText(), m_format.emptyDocument); });
    OpenExisting();
}

void XmlDatabase::OpenExisting()
{
    Opening([&] {
        CreateDocument();
        LoadIntoDocument(SecretText(Cipher().DecryptFileToNewBuffer(m_szDbPath)).text);
    });
}

void XmlDatabase::OpenText(std::string_view text)
{
    Traced([&] {
        CreateDocument();
        LoadIntoDocument(text);
    });
}

void XmlDatabase::CreateDocument()
{
    CloseDocument();
    if (!IsUsable(m_apartment.emplace()))
    {
        TraceError(TRACE_XML_COM_INIT_FAILED, "An error occurred while initializing the COM engine.");
        throw CXmlComLibException();
    }
    m_pDocument = NewDocument();
}

XmlDocument XmlDatabase::NewDocument() const
{
    XmlDocument document = dom::NewDocument();
    if (!document)
    {
        TraceError2(TRACE_XML_COM_OBJECT_FAILED, "An error occurred while creating this XML COM object ",
                    "IID_IXMLDOMDocument2");
        throw CXmlDomComObjException();
    }
    return document;
}

IXMLDOMDocument2* XmlDatabase::Scratch()
{
    if (!m_scratch)
        m_scratch = NewDocument();
    return m_scratch.Get();
}

void XmlDatabase::CloseDocument()
{
    m_bModified = false;
    m_pDocument.Reset();
    m_scratch.Reset();
    m_apartment.reset();
}

void XmlDatabase::LoadIntoDocument(std::string_view text)
{
    if (!LoadXmlText(text))
        throw CXmlParseException();
}

bool XmlDatabase::LoadXmlText(std::string_view text)
{
    if (!m_pDocument)
        return false;
    const bool loaded = dom::Load(m_pDocument.Get(), FieldText(text));
    if (!loaded)
        TraceFailure(CXmlParseException::kCode);
    return loaded;
}

std::string XmlDatabase::GetDocumentXml()
{
    return OnDocument([&] { return dom::Serialize(m_pDocument.Get()); });
}

void XmlDatabase::SaveDatabase(const char* path)
{
    Traced([&] {
        RequireArguments(path);
        const SecretText document(GetDocumentXml());
        if (!dom::Load(Scratch(), document.text))
            FailSave(TRACE_XML_SAVE_FAILED, kSaveFailed);

        if (!WriteWholeFile(path, Cipher().EncryptToNewBuffer(document.text)))
            FailSave(TRACE_XML_CREATE_DB_FAILED, "An error occurred while creating the profile database.");
        m_bModified = false;
    });
}

void XmlDatabase::SaveDomToFile(const char* path)
{
    OnDocument([&] {
        ReplacementFile file{std::string(OrEmpty(path))};
        if (!file || FAILED(m_pDocument->save(Variant(file.Path()).Get())) || !file.Commit())
            FailSave(TRACE_XML_SAVE_FAILED, kSaveFailed);
    });
}

void XmlDatabase::FailSave(uint32_t id, const char* text) const
{
    TraceError(id, text);
    throw CXmlUpdateProfileDatabaseException();
}

bool XmlDatabase::FileExists(const char* path)
{
    return path && PathExists(path);
}

void XmlDatabase::FreeBuffer(std::string& text)
{
    CCapiEncrypter::FreeBuffer(text);
}

std::string XmlDatabase::ReadWindowsProductId()
{
    const unsigned long access = IsOsVersion(OSV_WIN2003) ? KEY_READ | KEY_WOW64_64KEY : KEY_READ;
    const std::string id =
        ReadHiveText(R"(SOFTWARE\Microsoft\Windows\CurrentVersion)", access, "ProductId", MAX_PATH).value_or("");
    return id.empty() ? ReadSetting(Setting::FallbackProductId) : id;
}

const char* XmlDatabase::BoolToText(uint32_t value)
{
    return ::BoolToText(value);
}

void XmlDatabase::RequireDocument() const
{
    if (!m_pDocument)
        throw CXmlDomComObjException();
}

void XmlDatabase::RefuseArguments() const
{
    TraceError(RESULT_INVALID_PARAMETER, kInvalidParameterText);
    throw CXmlInvalidParameterException();
}

void XmlDatabase::TraceError(uint32_t id, const char* text) const
{
    if (m_pLogger)
        m_pLogger->Trace(id, text);
}

void XmlDatabase::TraceError2(uint32_t id, const char* text, const char* detail) const
{
    if (m_pLogger)
        m_pLogger->TraceTwoStrings(id, text, detail);
}

void XmlDatabase::TraceErrorCode(uint32_t id, const char* text, uint32_t number) const
{
    if (m_pLogger)
        m_pLogger->TraceStringNumber(id, text, number);
}

void XmlDatabase::TraceFailure(uint32_t code) const
{
    TraceErrorCode(TRACE_XML_EXCEPTION, kUnexpectedException, code);
}

void XmlDatabase::TraceMissingNode(const char* node, Purpose purpose) const
{
    TraceError2(purpose == Purpose::Reading ? TRACE_XML_NODE_MISSING : TRACE_XML_VALUE_MISSING,
                purpose == Purpose::Content ? "Unable to get value or children nodes for this XML node "
                                            : "Unable to get this XML node ",
                node);
}
