// The steps of importing and exporting a profile that both managers take.
#include "store/ProfileMgrBase.h"
#include "store/XmlText.h"

#include <new>

namespace
{

// Values whose meaning the library owns.
constexpr uint32_t kCredModeWithOwnChallenge = 2;
constexpr uint32_t kImportedChallengeType = 2;

} // namespace

Result ProfileMgrBase::ImportWithImporters(const char* file)
{
    if (!file)
        return RESULT_INVALID_PARAMETER;
    FreeImportFileName();
    try
    {
        if (!m_pImporter)
            m_pImporter.emplace(m_pLogger);
    }
    catch (const std::bad_alloc&)
    {
        ReportError(RESULT_OUT_OF_MEMORY, "The system is out of memory!");
        return RESULT_OUT_OF_MEMORY;
    }

    Profile& record = m_ImportRecord;
    InitProfileRecord(&record);
    if (m_pImporter->ImportProfile(file, &record) != CProfileImporter::kImported)
        return RESULT_FAILED;
    // The name is used as a C string from here on, and a plug-in may have left it without its terminator.
    SetField(record.Name, FieldText(record.Name));
    if (record.Dot1xEnabled && !UsesPreSharedKey(record) && record.Dot1xCredMode != kCredModeWithOwnChallenge)
        record.Dot1xChallengeType = kImportedChallengeType;
    SetImportFileName(file);
    return RESULT_OK;
}

Result ProfileMgrBase::ImportFromExistingFile(const char* file)
{
    if (!FileExists(file, false))
        return RESULT_FILE_MISSING;
    if (const Result result = ImportWithImporters(file); result != RESULT_OK)
        return result;
    return FieldText(m_ImportRecord.Password).empty() ? RESULT_OK : RESULT_IMPORT_HAS_PASSWORD;
}

void ProfileMgrBase::SetImportFileName(const char* file)
{
    if (file)
        m_pszImportFile = file;
}

Result ProfileMgrBase::PrepareImport(const char* file)
{
    if (!FileExists(file, false))
        return RESULT_FILE_MISSING;
    if (const Result result = m_pszImportFile ? RESULT_OK : ImportWithImporters(file); result != RESULT_OK)
        return result;
    if (m_pszImportFile != file)
        return RESULT_NOT_FOUND;
    return m_ImportRecord.Importable ? RESULT_OK : RESULT_NOT_IMPORTABLE;
}

Result ProfileMgrBase::CheckRememberedImport(const char* file, const char* password) const
{
    if (!file)
        return RESULT_INVALID_PARAMETER;
    if (!m_pszImportFile)
        return RESULT_FAILED;
    if (m_pszImportFile != file)
        return RESULT_NOT_FOUND;
    const std::string_view expected = FieldText(m_ImportRecord.Password);
    return ResultOf(!password || expected.empty() || expected == password);
}

Result ProfileMgrBase::ShowImport(Result answer, Profile* out) const
{
    if (out && answer != RESULT_FAILED)
        *out = m_ImportRecord;
    return answer;
}

Result ProfileMgrBase::FinishImport(Result answer, Profile* out)
{
    FreeImportFileName();
    return ShowImport(answer, out);
}

std::optional<SecretText> ProfileMgrBase::ExportableProfile(XmlDatabase& xml, const char* name,
                                                            TunnelledUserName userName)
{
    std::optional<std::string> found = xml.GetProfileXml(name);
    if (!found)
        return std::nullopt;
    SecretText element(std::move(*found));
    if (userName == TunnelledUserName::Blank || !IsDot1xTunnelled(element.text))
        BlankXmlElement(element.text, "Dot1xUsername");
    for (const char* credential : {"Dot1xPassword", "Dot1xClientCert", "Dot1xClientCertLength"})
        BlankXmlElement(element.text, credential);
    return element;
}
