// Imports profile files of foreign formats through plug-ins. A plug-in is a DLL, delivered enciphered as an ".epi"
// file, and runs from a temporary copy that goes when it is unloaded.
#pragma once

#include "frame/EvTraceLogger.h"
#include "frame/ProfileRecord.h"
#include "platform/Handle.h"

#include <list>

struct CProfileImporterPlugin
{
    char Version[30] = {};
    char Path[MAX_PATH] = {}; // of the ".epi" file
    char Extension[5] = {};
};

// Owns one loaded plug-in and its temporary file.
class CProfileImporterDll
{
public:
    using TextFunction = void(char* buffer, uint32_t size);
    using ImportFunction = uint8_t(const char* file, Profile* record);

    CProfileImporterDll() = default;
    CProfileImporterDll(const CProfileImporterDll&) = delete;
    CProfileImporterDll& operator=(const CProfileImporterDll&) = delete;
    ~CProfileImporterDll() { Unload(); }

    void SetPath(const std::string& path) { TempDllPath = path; }
    void ClearFunctions();
    // Whether there was a temporary file, and it is gone.
    bool Unload();

    std::string TempDllPath;
    UniqueModule ModuleHandle;
    TextFunction* GetProfileVersion = nullptr;
    TextFunction* GetFileExtension = nullptr;
    void (*Verify)() = nullptr; // required, but never called
    ImportFunction* Import = nullptr;
};

// Failures are traced through the logger, which may be null.
class CProfileImporter
{
public:
    static constexpr int kImported = 0;
    static constexpr int kNotImported = 1;

    explicit CProfileImporter(CEvTraceLogger* logger);

    // Offers the file to each plug-in in turn, loading them first when none is loaded. One that refuses the file may
    // still have written into record.
    int ImportProfile(const char* file, Profile* record);

    // Without known plug-ins this loads them and leaves out as it is.
    bool GetImporterList(std::vector<CProfileImporterPlugin>& out);
    const std::vector<CProfileImporterPlugin>& GetPlugins() const { return Plugins; }

    // Stops at the first plug-in that fails; those before it stay loaded.
    bool LoadImporters();
    bool LoadImporterDll(const std::string& epiPath, CProfileImporterDll& out);
    // The plug-ins stay known.
    void UnloadImporters() { LoadedDlls.clear(); }

    static bool FileExists(const char* path);

private:
    void FindImporterFolder();
    bool BindExports(CProfileImporterDll& dll) const;
    void Trace(uint32_t code, const char* text) const;
    void Trace2(uint32_t code, const char* text, const char* detail) const;

    std::vector<CProfileImporterPlugin> Plugins;
    std::string ImporterFolder; // empty when it is not known
    std::list<CProfileImporterDll> LoadedDlls;
    CEvTraceLogger* Logger;
};
