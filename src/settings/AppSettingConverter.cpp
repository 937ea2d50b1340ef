#include "settings/AppSettingConverter.h"

#include "frame/UserFolders.h"
#include "platform/Registry.h"
#include "settings/SettingsPlaces.h"

namespace
{

SettingsStatus WriteStatus(const RegistryKey& key, bool written)
{
    if (!key)
        return SettingsStatus::KeyFailed;
    return written ? SettingsStatus::Ok : SettingsStatus::ValueFailed;
}

} // namespace

CAppSettingConverter::CAppSettingConverter(CLogFile* log) : m_pLog(log), m_commonAppData(CommonAppDataFolder())
{
    if (m_commonAppData.empty())
        Log(m_pLog, "\tCAppSettingConverter::tCAppSettingConverter() --> Could not get AppData folder!");
}

bool CAppSettingConverter::GetUninstallSavedVersion()
{
    m_savedTargetVersion.clear();
    return true;
}

SettingsStatus CAppSettingConverter::ReadRegDword(HKEY root, const std::string& subKey, const char* name, DWORD& out)
{
    const RegistryKey key = RegistryKey::Open(root, subKey);
    if (!key)
        return SettingsStatus::KeyFailed;
    const std::optional<DWORD> number = key.ReadDword(name);
    out = number.value_or(out);
    return number ? SettingsStatus::Ok : SettingsStatus::ValueFailed;
}

SettingsStatus CAppSettingConverter::ReadRegString(HKEY root, const std::string& subKey, const char* name,
                                                   std::string& out, DWORD byteLimit)
{
    const RegistryKey key = RegistryKey::Open(root, subKey);
    if (!key)
        return SettingsStatus::KeyFailed;
    const std::optional<std::string> text = key.ReadText(name, std::min(byteLimit, kLongestRegistryText));
    out = text.value_or(out);
    return text ? SettingsStatus::Ok : SettingsStatus::StringReadFailed;
}

SettingsStatus CAppSettingConverter::WriteRegDword(HKEY root, const std::string& subKey, const char* name, DWORD number)
{
    const RegistryKey key = RegistryKey::Create(root, subKey);
    return WriteStatus(key, key.WriteDword(name, number));
}

SettingsStatus CAppSettingConverter::WriteRegString(HKEY root, const std::string& subKey, const char* name,
                                                    const std::string& text)
{
    const RegistryKey key = RegistryKey::Create(root, subKey);
    return WriteStatus(key, key.Write(name, REG_SZ, text));
}

DWORD CAppSettingConverter::GetRegDword(const std::string& subKey, const char* name)
{
    DWORD number = 0;
    ReadRegDword(HKEY_LOCAL_MACHINE, subKey, name, number);
    return number;
}

SettingsStatus CAppSettingConverter::WriteIniDword(const std::string& file, const char* section, const char* key,
                                                   DWORD number)
{
    return WriteIniString(file, section, key, std::to_string(number));
}

SettingsStatus CAppSettingConverter::WriteIniString(const std::string& file, const char* section, const char* key,
                                                    const std::string& text)
{
    return WriteIniValue(file, section, key, text) ? SettingsStatus::Ok : SettingsStatus::IniWriteFailed;
}

std::optional<std::string> CAppSettingConverter::GetAppDataFolderName()
{
    const std::string folder = ShellFolder(CSIDL_APPDATA);
    if (folder.empty())
        return std::nullopt;
    return ParentPath(folder).empty() ? std::string() : LeafName(folder);
}

void CAppSettingConverter::DeleteFolderFiles(const std::string& folder)
{
    if (RemoveFiles(folder, "*"))
        RemoveEmptyFolder(folder);
    else
        LogLastError(m_pLog);
}

SettingsStatus CAppSettingConverter::PrepareSettingsFile()
{
    std::string binFolder;
    if (const SettingsStatus status = ReadBinFolder(binFolder); status != SettingsStatus::Ok)
        return status;

    m_templateFile = m_settingsFile = JoinPath(binFolder, kSettingsFile);
    m_templateBackupFile = m_templateFile + kBackupSuffix;
    // The template is only ever read, so no copy is made.
    Log(m_pLog, "\tCAppSettingConverter::PrepareSettingsFile() --> Back up template Settings.ini file!");
    return SettingsStatus::Ok;
}

SettingsStatus CAppSettingConverter::ReadBinFolder(std::string& out)
{
    return ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, kBinDirValue, out, MAX_PATH);
}

std::string CAppSettingConverter::AppDataLeaf()
{
    return GetAppDataFolderName().value_or(kOldAppData);
}

std::string CAppSettingConverter::AppDataOf(const std::string& profileFolderName)
{
    return UserAppDataFolder(profileFolderName, AppDataLeaf());
}

bool CAppSettingConverter::ComesFrom9x() const
{
    return m_versionCode == PREV_VERSION_CODE::Direct9x || m_versionCode == PREV_VERSION_CODE::Saved9x;
}

bool CAppSettingConverter::IsAllUsersFolder() const
{
    return m_profileFolderName == kAllUsers;
}

bool CAppSettingConverter::CreateSettingsFolder(const std::string& folder)
{
    if (PathExists(folder))
        return true;
    if (!CreateFolderPath(folder))
    {
        Log(m_pLog, "\t<FAILED> The folder %s cannot be created (error %lu); the user's settings are kept as they are.",
            folder.c_str(), GetLastError());
        return false;
    }
    HidePath(folder);
    return true;
}

void CAppSettingConverter::LogSettingsFileInUse(const std::string& file, bool exists)
{
    if (exists)
        Log(m_pLog, "\tUsing the EXISTING individual setting file %s", file.c_str());
    else
        Log(m_pLog, "\tUsing the MASTER/TEMPLATE individual setting file %s", file.c_str());
}

bool CAppSettingConverter::ReportUnreadable(const std::string& file)
{
    Log(m_pLog,
        "\t<FAILED> The file %s cannot be read (error %lu); the settings that depend on it are kept as they are.",
        file.c_str(), GetLastError());
    return false;
}

bool CAppSettingConverter::ReportUnwritten(const std::string& file)
{
    Log(m_pLog, "\t<FAILED> The file %s cannot be written (error %lu); it and its source are kept as they are.",
        file.c_str(), GetLastError());
    return false;
}
