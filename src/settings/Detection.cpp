// Which generation left its state on the machine, and the "version.ini" by which a downgrade says so.
#include "frame/HiveKey.h"
#include "settings/SettingsPlaces.h"
#include "settings/VantuSetting.h"

namespace
{

constexpr char kVersionSection[] = "version.ini";
constexpr char kSourceVersionKey[] = "SRC_VERSION";
constexpr char kTargetVersionKey[] = "TGT_VERSION";
constexpr char kNoTargetVersion[] = "NOT_EXISTS";
constexpr DWORD kTargetVersionSize = 19;

constexpr std::pair<std::string_view, PREV_VERSION_CODE> kMajorVersions[] = {
    {"11", PREV_VERSION_CODE::V11},
    {"12", PREV_VERSION_CODE::V12},
    {"13", PREV_VERSION_CODE::V13},
};

} // namespace

void CVantuSetting::GetTalvoVersion()
{
    LogBetweenBlanks(m_pLog, "\t* CVantuSetting::GetTalvoVersion(): Detecting ZelvanVersion...");
    m_versionCode = DetectVersion();
}

PREV_VERSION_CODE CVantuSetting::DetectVersion()
{
    const std::string profilesFolder = ProfilesFolder();
    if (profilesFolder.empty())
        return PREV_VERSION_CODE::None;

    if (IsPre9SavePresent(JoinPath(profilesFolder, kAllUsers)))
    {
        LogBetweenBlanks(m_pLog, "\t* CVantuSetting::GetTalvoVersion(): Pre-9x version!");
        return PREV_VERSION_CODE::Pre9;
    }
    LogBetweenBlanks(m_pLog, "\t* CVantuSetting::GetTalvoVersion(): pre-9 .sav folder not found!");

    const std::string savedFolder = SavedSettingsFolderIn(AppDataOf(kAllUsers));
    if (PathExists(savedFolder))
    {
        LogBetweenBlanks(m_pLog, "\t* CVantuSetting::GetTalvoVersion(): Direct upgrade from 9x to 10x!");
        return PREV_VERSION_CODE::Direct9x;
    }
    LogBetweenBlanks(m_pLog, "\t* CVantuSetting::GetTalvoVersion(): folder: %s not found!", savedFolder.c_str());

    GetUninstallSavedVersion();
    // The files may have the 9.x layout, and converting them as a later one would drop their values.
    if (m_versionFileUnreadable)
        return PREV_VERSION_CODE::None;
    if (m_savedTargetVersion == kVersion90)
    {
        LogBetweenBlanks(m_pLog, "\t* CVantuSetting::GetTalvoVersion(): Saved version is 9x");
        return PREV_VERSION_CODE::Saved9x;
    }
    if (m_savedTargetVersion == kVersion100)
    {
        LogBetweenBlanks(m_pLog, "\t* CVantuSetting::GetTalvoVersion(): Saved or old version is 10x");
        return GetInstalledZelvanVersion() == "10.0.0.0" ? PREV_VERSION_CODE::V10 : PREV_VERSION_CODE::None;
    }
    return DetectInstalledVersion();
}

PREV_VERSION_CODE CVantuSetting::DetectInstalledVersion()
{
    const std::optional<std::string> installed = GetInstalledZelvanVersion();
    if (!installed)
        return PREV_VERSION_CODE::None;

    for (const auto& [major, code] : kMajorVersions)
    {
        if (installed->substr(0, installed->find('.')) == major)
            return code;
    }
    LogBetweenBlanks(m_pLog, "\t* CVantuSetting::GetTalvoVersion(): previous ZelvanVersion unknown");
    return PREV_VERSION_CODE::None;
}

bool CVantuSetting::GetUninstallSavedVersion()
{
    const std::string folder = SettingsFolderIn(m_commonAppData);
    const auto version = ReadVersionIni(folder, kTargetVersionKey, kNoTargetVersion, kTargetVersionSize);
    m_versionFileUnreadable = !version;
    if (m_versionFileUnreadable)
        ReportUnreadable(JoinPath(folder, kVersionFile));

    m_savedTargetVersion = version.value_or(kNoTargetVersion);
    LogBetweenBlanks(m_pLog, "\t* CVantuSetting::GetUninstallSavedVersion(): Target version:%s!",
                     m_savedTargetVersion.c_str());
    return true;
}

std::optional<std::string> CVantuSetting::GetInstalledZelvanVersion()
{
    CRegApi registry;
    if (registry.OpenKey(HKEY_LOCAL_MACHINE, ProductKey(kFrameworkSubKey).c_str(), KEY_ALL_ACCESS) != ERROR_SUCCESS &&
        registry.OpenKey(HKEY_LOCAL_MACHINE, kCommonFrameworkKey, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return std::nullopt;

    uint8_t text[MAX_PATH] = {};
    unsigned long size = sizeof(text) - 1;
    registry.QueryValue(kInstalledVersionValue, text, size);
    return std::string(FieldText(AsText(text)));
}

bool CVantuSetting::IsPre9SavePresent(const std::string& profileFolder)
{
    return PathExists(JoinPath(profileFolder, kSavedProfilesFolder));
}

void CVantuSetting::WriteVersionIni(const std::string& folder,
                                    std::initializer_list<std::pair<const char*, const char*>> values)
{
    std::vector<IniValue> lines;
    for (const auto& [key, text] : values)
        lines.push_back({kVersionSection, key, text});

    const std::string file = JoinPath(folder, kVersionFile);
    if (!WriteIniValues(file, lines))
        ReportUnwritten(file);
}

std::optional<std::string> CVantuSetting::ReadVersionIni(const std::string& folder, const char* key,
                                                         const char* defaultText, DWORD bufferSize)
{
    const IniReader file(JoinPath(folder, kVersionFile));
    if (file.IsUnreadable())
        return std::nullopt;
    return file.ReadText(kVersionSection, key, defaultText, bufferSize);
}

void CVantuSetting::MarkAsSavedFor90(const std::string& folder)
{
    WriteVersionIni(folder, {{kSourceVersionKey, kVersion100}, {kTargetVersionKey, kVersion90}});
}
