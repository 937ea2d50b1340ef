#include "conversion/ProfileConverter.h"

#include "conversion/StoreFolders.h"
#include "frame/OsVersion.h"
#include "frame/ProductNames.h"
#include "frame/UserFolders.h"
#include "platform/Ini.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "security/Encrypter.h"

namespace
{

constexpr DWORD kVersionValueSize = 2047;

} // namespace

CProfileConverter::CProfileConverter(CLogFile* log)
    : m_pLog(log),
      m_szAppDataLeaf(IsOsVersion(OSV_VISTA_OR_LATER) ? kRoamingAppData : GetAppDataFolderName().value_or(kOldAppData))
{
}

bool CProfileConverter::Initialize()
{
    LogBetweenBlanks(m_pLog, "\t** CProfileConverter::Initialize() started!");
    if (m_hProfileMgrDll)
        return true;

    const auto binFolder = CLimitedRegistry::ReadString(HKEY_LOCAL_MACHINE, kProductKey, kZelvanBinDirValue, MAX_PATH);
    if (!binFolder)
    {
        Log(m_pLog, "\t<FAILED> Failed to data of registry value: HKEY_LOCAL_MACHINE\\%s\\%s", kProductKey,
            kZelvanBinDirValue);
        LogLastError(m_pLog);
        return false;
    }

    Log(m_pLog, "\tChange the current directory to: %s", binFolder->c_str());
    if (!SetCurrentDirectoryA(binFolder->c_str()))
    {
        Log(m_pLog, "\t<FAILED> Failed to set current directory to %s", binFolder->c_str());
        LogLastError(m_pLog);
        return false;
    }

    m_hProfileMgrDll = LoadDll(*binFolder, "WlanStore.dll");
    if (!m_hProfileMgrDll)
        return false;
    FindCpAdapter(*binFolder);

    LogBeforeBlank(m_pLog, "\t** CProfileConverter::Initialize() completed!");
    return true;
}

void CProfileConverter::FindCpAdapter(const std::string& binFolder)
{
    m_hPanDll = LoadDll(binFolder, "PeerLink.dll");
    if (!m_hPanDll)
    {
        Log(m_pLog, "\t<WARNING> PEERLINK.DLL is not loaded.  CP profiles will not be backed up:%lu", GetLastError());
        return;
    }

    m_pfWifiPanGetPanAdapter = FindExport<decltype(WifiPanGetPanAdapter)>(m_hPanDll.Get(), "WifiPanGetPanAdapter");
    if (!m_pfWifiPanGetPanAdapter)
    {
        Log(m_pLog, "\t<WARNING> m_pfWifiPanGetPanAdapter not found.  CP profiles will not be backed up:%lu",
            GetLastError());
        return;
    }

    API_BUFFER_INFO info = {API_VERSION, sizeof(m_PanAdapterInfo)};
    if (m_pfWifiPanGetPanAdapter(&info, &m_PanAdapterInfo) == 0)
        m_pCPGuidInterfacePointer = &m_PanAdapterInfo.InterfaceGuid;
}

UniqueModule CProfileConverter::LoadDll(const std::string& folder, const char* fileName)
{
    const std::string path = JoinPath(folder, fileName);
    Log(m_pLog, "\tLoading the dynamic link library: %s", path.c_str());

    UniqueModule module(LoadLibraryByFullPath(path));
    if (module)
    {
        Log(m_pLog, "\tSuccessfully loaded the dynamic link library: %s", path.c_str());
        return module;
    }

    const DWORD error = GetLastError();
    Log(m_pLog, "\t<FAILED> Failed to load the dynamic link library: %s", path.c_str());
    LogLastError(m_pLog);
    SetLastError(error);
    return module;
}

std::optional<std::string> CProfileConverter::GetAppDataFolderName()
{
    const std::string folder = CommonAppDataFolder();
    if (ParentPath(folder).empty())
        return std::nullopt;
    return '\\' + LeafName(folder);
}

std::optional<std::string> CProfileConverter::GetCommonProfileFolderName()
{
    if (ParentPath(CommonAppDataFolder()).empty())
        return std::nullopt;
    return GetAllUsersFolderName(false);
}

std::optional<std::string> CProfileConverter::GetUserFolderFromPath(const std::string& path) const
{
    const size_t leaf = path.find(m_szAppDataLeaf);
    if (leaf == std::string::npos)
        return std::nullopt;
    const std::string profileFolder = path.substr(0, leaf);
    return ParentPath(profileFolder).empty() ? std::string() : LeafName(profileFolder);
}

std::string CProfileConverter::ProductFolder(const std::string& user, const char* name) const
{
    return JoinPath(UserAppDataFolder(user, m_szAppDataLeaf), kWirelessFolder, name);
}

void CProfileConverter::DeleteFiles(const std::string& folder, const char* pattern, const FileFilter& keep)
{
    if (!RemoveFiles(folder, pattern, keep))
        LogLastError(m_pLog);
}

bool CProfileConverter::RemoveFolder(const std::string& folder, const FileFilter& keep)
{
    DeleteFiles(folder, "\\*.*", keep);
    return RemoveEmptyFolder(folder);
}

Result CProfileConverter::WriteVersionIni(const std::string& folder, const char* key, const std::string& value)
{
    return WriteIniValue(JoinPath(folder, kVersionFile), kVersionSection, key, value) ? RESULT_OK : RESULT_FAILED;
}

Result CProfileConverter::ReadVersionIni(const std::string& folder, const char* key, const char* defaultValue,
                                         std::string& out)
{
    out = IniReader(JoinPath(folder, kVersionFile)).ReadText(kVersionSection, key, defaultValue, kVersionValueSize);
    return out.empty() ? RESULT_FAILED : RESULT_OK;
}
