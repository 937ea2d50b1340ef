#include "store/ProfileImporter.h"

#include "frame/FixedValues.h"
#include "frame/HiveKey.h"
#include "frame/ProductNames.h"
#include "frame/ResultCodes.h"
#include "platform/File.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "security/CapiEncrypter.h"

namespace
{

constexpr size_t kTempNameBytes = 10;

// Beside the plug-in, in the product's folder, which only administrators may change. The temporary folder is the
// environment's to name, and a user who can write there could put other code in place of the plug-in's before it is
// loaded.
std::string NewTempDllPath(const std::string& epiPath)
{
    return JoinPath(ParentPath(epiPath), RandomHexText(kTempNameBytes) + ".dll");
}

std::string Ask(CProfileImporterDll::TextFunction* function)
{
    char text[MAX_PATH] = {};
    function(text, sizeof(text) - 1);
    return std::string(FieldText(text));
}

CProfileImporterPlugin Describe(const CProfileImporterDll& dll, const std::string& epiPath)
{
    CProfileImporterPlugin plugin;
    SetField(plugin.Version, Ask(dll.GetProfileVersion));
    SetField(plugin.Extension, Ask(dll.GetFileExtension));
    SetField(plugin.Path, epiPath);
    return plugin;
}

} // namespace

void CProfileImporterDll::ClearFunctions()
{
    GetProfileVersion = GetFileExtension = nullptr;
    Verify = nullptr;
    Import = nullptr;
}

bool CProfileImporterDll::Unload()
{
    ClearFunctions();
    ModuleHandle.Reset();
    return !TempDllPath.empty() && RemoveFile(std::exchange(TempDllPath, {}));
}

CProfileImporter::CProfileImporter(CEvTraceLogger* logger) : Logger(logger)
{
    FindImporterFolder();
}

// There is no fallback: whoever chose the current directory would choose the code that runs elevated.
void CProfileImporter::FindImporterFolder()
{
    CRegApi registry;
    const bool opened = registry.OpenKey(HKEY_LOCAL_MACHINE, kProductKey, KEY_ALL_ACCESS) == ERROR_SUCCESS;
    if (opened)
        ImporterFolder = JoinPath(QueryHiveText(registry, kInstallDirValue, MAX_PATH).value_or(""), "ProfileImporters");
    if (ImporterFolder.empty())
    {
        Trace2(TRACE_IMPORTER_FOLDER_UNKNOWN,
               "Unable to get the location of profile importer DLL from the registry at ",
               opened ? kInstallDirValue : kProductKey);
    }
}

bool CProfileImporter::LoadImporters()
{
    const FolderListing listing = ListFolder(ImporterFolder, "*.epi");
    if (!listing.Started())
    {
        Trace(TRACE_IMPORTER_NONE_FOUND, "There are no profile importers exist!");
        return false;
    }
    for (const FolderEntry& entry : listing.entries)
    {
        const std::string path = JoinPath(ImporterFolder, entry.name);
        if (!LoadImporterDll(path, LoadedDlls.emplace_back()))
        {
            LoadedDlls.pop_back();
            return false;
        }
        Plugins.push_back(Describe(LoadedDlls.back(), path));
    }
    return true;
}

bool CProfileImporter::LoadImporterDll(const std::string& epiPath, CProfileImporterDll& out)
{
    const auto load = [&] {
        const std::string path = NewTempDllPath(epiPath);
        CCapiEncrypter(ReadSetting(Setting::ImporterPassPhrase)).DecryptFile(epiPath, path);
        out.SetPath(path);
        out.ModuleHandle = UniqueModule(LoadLibraryByFullPath(path));
        if (!out.ModuleHandle)
            Trace2(TRACE_IMPORTER_LOAD_FAILED, "Unable to load and link to importer DLL: ", epiPath.c_str());
        return out.ModuleHandle && BindExports(out);
    };
    const bool loaded = Guard(load, [] { return false; });
    if (!loaded)
        out.Unload();
    return loaded;
}

bool CProfileImporter::BindExports(CProfileImporterDll& dll) const
{
    const auto bind = [&]<class Function>(Function*& function, const char* name) {
        function = FindExport<Function>(dll.ModuleHandle.Get(), name);
        if (!function)
            Trace2(TRACE_IMPORTER_EXPORT_MISSING, "Unable to procedure address for function named ", name);
        return function != nullptr;
    };
    return bind(dll.GetProfileVersion, "GetProfileVersion") && bind(dll.GetFileExtension, "GetFileExtension") &&
           bind(dll.Verify, "Verify") && bind(dll.Import, "Import");
}

int CProfileImporter::ImportProfile(const char* file, Profile* record)
{
    if (LoadedDlls.empty() && !LoadImporters())
        return kNotImported;
    for (const CProfileImporterDll& dll : LoadedDlls)
    {
        if (!dll.Import)
        {
            Trace(TRACE_IMPORTER_INVALID_POINTER, "The function pointer to the profile importer becomes invalid!");
            break;
        }
        if (dll.Import(file, record))
            return kImported;
    }
    return kNotImported;
}

bool CProfileImporter::GetImporterList(std::vector<CProfileImporterPlugin>& out)
{
    if (Plugins.empty())
        return LoadImporters();
    out = Plugins;
    return true;
}

bool CProfileImporter::FileExists(const char* path)
{
    return path && PathExists(path);
}

void CProfileImporter::Trace(uint32_t code, const char* text) const
{
    if (Logger)
        Logger->Trace(code, text);
}

void CProfileImporter::Trace2(uint32_t code, const char* text, const char* detail) const
{
    if (Logger)
        Logger->TraceTwoStrings(code, text, detail);
}
