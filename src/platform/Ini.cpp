#include "platform/Ini.h"

#include "platform/Text.h"

#include <array>

namespace
{

bool LastErrorMeansMissing()
{
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
}

} // namespace

IniReader::IniReader(const std::string& path)
    : m_path(path), m_file(OpenForReading(path)), m_missing(!m_file && LastErrorMeansMissing())
{
}

std::string IniReader::ReadText(const char* section, const char* key, const char* defaultText, DWORD bufferSize) const
{
    std::string text(bufferSize, '\0');
    if (IsOpen())
        GetPrivateProfileStringA(section, key, defaultText, text.data(), bufferSize, m_path.c_str());
    else
        SetField(text, defaultText);
    text.resize(FieldText(text).size());
    return text;
}

std::optional<std::string> IniReader::FindText(const char* section, const char* key, DWORD bufferSize) const
{
    // No value can hold a line break.
    constexpr char kAbsent[] = "\n.";
    std::string text = ReadText(section, key, kAbsent, std::max<DWORD>(bufferSize, sizeof(kAbsent)));
    if (text == kAbsent)
        return std::nullopt;
    return text.substr(0, bufferSize - 1);
}

int IniReader::ReadInt(const char* section, const char* key, int defaultNumber) const
{
    return IsOpen() ? static_cast<int>(GetPrivateProfileIntA(section, key, defaultNumber, m_path.c_str()))
                    : defaultNumber;
}

IniWriter::IniWriter(const std::string& path, Start start)
{
    const std::optional<std::string> content = start == Start::Empty ? std::string() : ReadWholeFile(path);
    if (content || LastErrorMeansMissing())
        m_pendingPath = m_file.emplace(path, content.value_or("")).Path();
    m_failed = m_pendingPath.empty();
}

bool IniWriter::Write(const char* section, const char* key, const std::string& value)
{
    const bool written =
        !m_pendingPath.empty() && WritePrivateProfileStringA(section, key, value.c_str(), m_pendingPath.c_str());
    m_failed = m_failed || !written;
    return written;
}

bool IniWriter::WriteSections(std::span<const IniValue> values)
{
    std::vector<std::string_view> written;
    for (const IniValue& first : values)
    {
        const std::string_view section = first.section;
        if (std::ranges::find(written, section) != written.end())
            continue;
        written.push_back(section);

        std::string lines;
        for (const IniValue& value : values)
        {
            if (value.section == section)
                lines += std::string(value.key) + '=' + value.text + '\0';
        }
        m_failed = m_failed || !WritePrivateProfileSectionA(first.section, lines.c_str(), m_pendingPath.c_str());
    }
    return !m_failed;
}

bool IniWriter::Commit()
{
    return !m_failed && m_file->Commit();
}

bool WriteIniValue(const std::string& path, const char* section, const char* key, const std::string& value)
{
    return WriteIniValues(path, std::array{IniValue{section, key, value}});
}

bool WriteIniValues(const std::string& path, std::span<const IniValue> values)
{
    if (values.empty())
        return true;
    IniWriter file(path, IniWriter::Start::FromCurrent);
    for (const IniValue& value : values)
        file.Write(value.section, value.key, value.text);
    return file.Commit();
}
