#include "frame/StorageFolders.h"

#include "frame/GuiFeatureSet.h"
#include "frame/HiveKey.h"
#include "frame/OsVersion.h"
#include "frame/ProductNames.h"
#include "frame/UserFolders.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "platform/Text.h"

#define SECURITY_WIN32
#include <security.h>

namespace
{

constexpr char kInfoValue[] = "Info";
constexpr char kMachineInfoValue[] = "MachineInfo";
constexpr unsigned long kRecordValueSize = 1024;

std::string WirelessFolderIn(const std::string& appData)
{
    return JoinPath(appData, kWirelessFolder, "");
}

bool Open(CRegApi& registry, const std::string& subKey)
{
    return registry.OpenKey(HKEY_LOCAL_MACHINE, subKey.c_str(), KEY_ALL_ACCESS) == ERROR_SUCCESS;
}

bool Create(CRegApi& registry, const std::string& subKey)
{
    unsigned long disposition = 0;
    return registry.CreateKey(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_ALL_ACCESS, disposition) == ERROR_SUCCESS;
}

bool SetText(CRegApi& registry, const char* name, const std::string& text)
{
    return registry.SetValue(name, REG_SZ, text.c_str()) == ERROR_SUCCESS;
}

bool ReadRecord(const std::string& subKey, unsigned long access, const char* name, std::string& out)
{
    const std::optional<std::string> value = ReadHiveText(subKey, access, name, kRecordValueSize);
    if (value)
        out = *value;
    return value.has_value();
}

void RecordRunningUserPath(const std::string& path)
{
    const std::string account = RunningAccountName();
    CRegApi registry;
    Create(registry, kFoldersKey);
    registry.CloseKey();
    if (!account.empty() && Create(registry, kFoldersKey + account))
        SetText(registry, kFolderPathValue, path);
}

UniqueHandle OpenCallerToken()
{
    UniqueHandle token;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Put()))
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put());
    return token;
}

// A drive, a server or a share: the levels of a path that are not folders to create.
bool IsRoot(const std::string& path)
{
    if (path.starts_with(R"(\\)"))
        return ParentPath(ParentPath(path)).size() <= 1;
    return path.empty() || path.ends_with(':');
}

} // namespace

CStorageFolders::CStorageFolders(const char* name, const char* group) : m_name(OrEmpty(name)), m_group(OrEmpty(group))
{
}

std::string CStorageFolders::GetBasePath()
{
    m_basePath = WirelessFolderIn(CommonAppDataFolder());
    return m_basePath;
}

std::string CStorageFolders::GetProfilesFolder()
{
    return JoinPath(GetBasePath(), kProfilesFolder);
}

std::string CStorageFolders::GetSettingsFolder()
{
    return JoinPath(GetBasePath(), kSettingsFolder);
}

std::string CStorageFolders::GetItProfileDbFile()
{
    return JoinPath(GetProfilesFolder(), kItProfileDbFile);
}

std::string CStorageFolders::GetProfileDbFile()
{
    return JoinPath(GetProfilesFolder(), kProfileDbFile);
}

std::string CStorageFolders::GetSharedBackupDbFile()
{
    return JoinPath(GetProfilesFolder(), kSharedBackupDbFile);
}

std::string CStorageFolders::GetItSettingsFile()
{
    return JoinPath(GetSettingsFolder(), kItSettingsFile);
}

std::string CStorageFolders::GetItToolFile()
{
    return JoinPath(GetSettingsFolder(), "ITTool.ini");
}

std::string CStorageFolders::GetUserPath()
{
    m_userPath.clear();
    if (!FindUserPath())
    {
        const std::string appData = ShellFolder(CSIDL_APPDATA);
        if (!appData.empty())
            m_userPath = WirelessFolderIn(appData);
    }
    return m_userPath;
}

bool CStorageFolders::FindUserPath()
{
    const auto binFolder = ReadHiveText(kProductKey, KEY_ALL_ACCESS, kZelvanBinDirValue, MAX_PATH);
    if (binFolder && GuiFeatureSet().IsBit15())
    {
        m_userPath = *binFolder + '\\';
    }
    else if (m_name.empty())
    {
        if (IsOsVersion(OSV_NT) && !FindRunningUserPath())
            return false;
    }
    else if (!m_group.empty())
    {
        CRegApi registry;
        if (!Open(registry, UserRecordKey()))
            return false;
        m_userPath = QueryHiveText(registry, kFolderPathValue, kRecordValueSize).value_or("");
    }
    // Without a bin folder the product is not installed, and its records are not to be trusted.
    return binFolder.has_value();
}

bool CStorageFolders::FindRunningUserPath()
{
    const UniqueHandle token = OpenCallerToken();
    if (token)
        m_userPath = WirelessFolderIn(ShellFolder(CSIDL_APPDATA | CSIDL_FLAG_CREATE, token.Get()));
    if (m_userPath.empty())
        return false;

    if (CreateFolderPath(m_userPath))
        RecordRunningUserPath(m_userPath);
    else
        m_userPath = SystemFolder();
    return true;
}

std::string CStorageFolders::GetUserProfilesFolder()
{
    return JoinPath(GetUserPath(), kProfilesFolder);
}

std::string CStorageFolders::GetUserSettingsFolder()
{
    return JoinPath(GetUserPath(), kSettingsFolder);
}

std::string CStorageFolders::GetUserProfileDbFile()
{
    return JoinPath(GetUserProfilesFolder(), kProfileDbFile);
}

std::string CStorageFolders::GetUserSettingsFile()
{
    return JoinPath(GetUserSettingsFolder(), kSettingsFile);
}

std::string CStorageFolders::GetUserWirelessFolder() const
{
    const std::string ownAppData = ShellFolder(CSIDL_APPDATA | CSIDL_FLAG_CREATE);
    if (m_name.empty() || ownAppData.empty())
        return {};
    const std::string folder = WirelessFolderIn(UserAppDataFolder(m_name, LeafName(ownAppData)));
    return PathFits(folder) ? folder : std::string();
}

bool CStorageFolders::SetInfo(const std::string& value) const
{
    if (value.empty() || m_name.empty() || m_group.empty())
        return false;
    CRegApi registry;
    return Open(registry, UserRecordKey()) && SetText(registry, kInfoValue, value);
}

bool CStorageFolders::GetInfo(std::string& out) const
{
    return !m_name.empty() && !m_group.empty() && ReadRecord(UserRecordKey(), KEY_QUERY_VALUE, kInfoValue, out);
}

bool CStorageFolders::SetMachineInfo(const std::string& value) const
{
    if (value.empty() || m_name.empty())
        return false;
    CRegApi registry;
    const std::string subKey = kFoldersKey + m_name;
    return (Open(registry, subKey) || Create(registry, subKey)) && SetText(registry, kMachineInfoValue, value);
}

bool CStorageFolders::GetMachineInfo(std::string& out) const
{
    return std::ranges::any_of(ListHiveKeys(kFoldersKey), [&](const std::string& name) {
        return ReadRecord(kFoldersKey + name, KEY_READ, kMachineInfoValue, out);
    });
}

std::string CStorageFolders::UserRecordKey() const
{
    return kFoldersKey + m_group + '\\' + m_name;
}

std::string RunningAccountName()
{
    ULONG size = 0;
    GetUserNameExA(NameSamCompatible, nullptr, &size);
    std::string name(size + 1, '\0');
    return GetUserNameExA(NameSamCompatible, name.data(), &size) ? std::string(FieldText(name)) : std::string();
}

bool CreateFolderChain(const std::string& path)
{
    const std::string level = ParentPath(path);
    return IsRoot(level) || (CreateFolderChain(level) && !PathExists(level, false) && CreateFolderIfMissing(level));
}

void DeleteFolderContents(const std::string& path)
{
    for (const FolderEntry& entry : ListFolder(path).entries)
    {
        if (entry.IsDots() || entry.IsLink())
            continue;
        if (entry.IsFolder())
            DeleteFolderTree(JoinPath(path, entry.name), false);
        else
            RemoveFile(JoinPath(path, entry.name));
    }
}

void DeleteFolderTree(const std::string& path, bool keepRoot)
{
    DeleteFolderContents(path);
    if (!keepRoot)
        RemoveEmptyFolder(path);
}

size_t TextLength(const char* text)
{
    return OrEmpty(text).size();
}

void WriteTextFile(const char* path, const char* text)
{
    static_cast<void>(WriteWholeFile(path, text));
}
