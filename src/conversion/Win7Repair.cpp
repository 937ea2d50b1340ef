// CProfileConverter: the repair after an upgrade to Windows 7, which leaves the CP profiles among the station
// backups. Both backups are rebuilt from the archive that Windows keeps of the profiles it migrated.
#include "conversion/ProfileConverter.h"

#include "platform/File.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "security/SslEncrypter.h"
#include "store/ProfileMgrUtil.h"

namespace
{

constexpr char kArchiveInterfaces[] = R"(Microsoft\Wlansvc\migrationdata\profiles\Interfaces)";

struct ProfileFile
{
    std::string path;
    ProfileXmlKind kind;

    bool IsCp() const { return kind == ProfileXmlKind::Cp; }
};

struct ProfileFiles
{
    std::vector<ProfileFile> files;
    bool complete = true; // no search broke off

    bool HasCpProfile() const { return std::ranges::any_of(files, &ProfileFile::IsCp); }

    void AddFolder(const std::string& folder, CMsProfileXml& parser)
    {
        const FolderListing listing = ListFolder(folder, "*.xml");
        complete &= listing.Complete();
        for (const FolderEntry& entry : listing.entries)
        {
            const std::string path = JoinPath(folder, entry.name);
            if (!entry.IsFolder())
                files.push_back({path, CProfileConverter::ClassifyProfileXml(parser, path)});
        }
    }
};

ProfileFiles ReadArchive(const std::string& interfacesFolder, CMsProfileXml& parser)
{
    const FolderListing interfaces = ListFolder(interfacesFolder, "{*}");
    ProfileFiles archive = {{}, interfaces.Complete()};
    for (const FolderEntry& entry : interfaces.entries)
    {
        if (entry.IsFolder())
            archive.AddFolder(JoinPath(interfacesFolder, entry.name), parser);
    }
    return archive;
}

// An absent section is no fault.
template <class Block>
bool MapIhvSection(const char* text, uint32_t length, void (*map)(const Block&, Profile&), Profile& record)
{
    if (!text || length == 0)
        return true;
    Block block = {};
    const bool decoded = CProfileMgrUtil::MapProfile2SecurityBlob(FieldText({text, length}), false, block) == RESULT_OK;
    if (decoded)
        map(block, record);
    Wipe(block);
    return decoded;
}

Result CleanStationBackup(CLogFile* log, const std::string& folder, CMsProfileXml& parser)
{
    ProfileFiles backup;
    backup.AddFolder(folder, parser);
    for (const ProfileFile& file : backup.files)
    {
        if (file.kind == ProfileXmlKind::Unreadable)
            Log(log, "\t<FAILED> The backup %s cannot be read, and is kept.", file.path.c_str());
        else if (file.kind != ProfileXmlKind::Station)
            RemoveFile(file.path);
    }
    if (!backup.HasCpProfile())
    {
        LogBetweenBlanks(log, "\t* CProfileConverter::FixWin7Migration(): No CP Profiles found in the WLAN Backup. "
                              "Checking for CP Profile migration data.");
    }
    return backup.complete ? RESULT_OK : RESULT_FAILED;
}

// Afterwards the folder holds a file of that name; one that it had already stays.
bool BackUp(const ProfileFile& file, const std::string& folder)
{
    const std::string target = JoinPath(folder, LeafName(file.path));
    return file.kind != ProfileXmlKind::Unreadable && (PathExists(target, false) || CopyWholeFile(file.path, target));
}

bool CopyArchive(CLogFile* log, const ProfileFiles& archive, const std::string& stationBackup,
                 const std::string& cpBackup)
{
    if (!archive.complete || !CreateFolderIfMissing(cpBackup))
    {
        Log(log, "\t<FAILED> The backup %s cannot be made; the profiles and the archive are kept.", cpBackup.c_str());
        return false;
    }
    for (const ProfileFile& file : archive.files)
    {
        if (file.kind != ProfileXmlKind::Invalid && !BackUp(file, file.IsCp() ? cpBackup : stationBackup))
        {
            Log(log, "\t<FAILED> %s cannot be copied; the profiles and the archive are kept.", file.path.c_str());
            return false;
        }
    }
    return true;
}

Result NothingToRepair(CLogFile* log, const char* line)
{
    LogBetweenBlanks(log, "%s", line);
    return RESULT_OK;
}

} // namespace

Result CProfileConverter::FixWin7Migration(const char* stationFolder, const char* cpFolder)
{
    const auto repair = [&] {
        LogBetweenBlanks(m_pLog, "\t* CProfileConverter::FixWin7Migration() started!");
        const std::string stationBackup = JoinPath(ProgramFilesFolder(), stationFolder);
        const std::string cpBackup = JoinPath(ProgramFilesFolder(), cpFolder);
        if (PathExists(stationBackup) && !PathExists(cpBackup))
            return RepairBackups(stationBackup, cpBackup);
        return NothingToRepair(
            m_pLog,
            "\t* CProfileConverter::FixWin7Migration(): Win7 Inbox driver migration issue not detected. Exiting.");
    };
    return Guard(repair, [] { return RESULT_FAILED; });
}

Result CProfileConverter::RepairBackups(const std::string& stationBackup, const std::string& cpBackup)
{
    Log(m_pLog, "\t* CProfileConverter::FixWin7Migration() %s found. Searching for incorrectly migrated CP Profiles.",
        stationBackup.c_str());

    // Without either of these, sound files would be judged invalid and deleted. A library that cannot start up runs
    // no cipher, which is no fault of the data.
    if (!CryptoLibraryWorks())
    {
        Log(m_pLog, "\t<FAILED> No profile can be deciphered; %s and the archive are kept as they are.",
            stationBackup.c_str());
        return RESULT_FAILED;
    }
    CMsProfileXml parser;
    if (!parser.Initialize())
    {
        Log(m_pLog, "\t<FAILED> The profile parser cannot be initialised; %s is kept as it is.", stationBackup.c_str());
        return RESULT_FAILED;
    }

    const Result result = CleanStationBackup(m_pLog, stationBackup, parser);

    const std::string interfacesFolder = JoinPath(ShellFolder(CSIDL_COMMON_APPDATA), kArchiveInterfaces);
    if (interfacesFolder.empty())
        return result;
    if (!PathExists(interfacesFolder))
    {
        return NothingToRepair(
            m_pLog, "\t* CProfileConverter::FixWin7Migration(): Migration Profile Archive not found. Exiting.");
    }
    if (!HasMigratedCpProfile(interfacesFolder, parser))
    {
        return NothingToRepair(
            m_pLog,
            "\t* CProfileConverter::FixWin7Migration(): No CP Profiles found in Migration Profile Archive. Exiting.");
    }
    return ReimportArchive(interfacesFolder, parser, stationBackup, cpBackup) ? result : RESULT_FAILED;
}

bool CProfileConverter::ReimportArchive(const std::string& interfacesFolder, CMsProfileXml& parser,
                                        const std::string& stationBackup, const std::string& cpBackup)
{
    LogBetweenBlanks(
        m_pLog,
        "\t* CProfileConverter::FixWin7Migration(): CP Profiles found in the Migration Profile Archive. Reimporting.");

    const ProfileFiles archive = ReadArchive(interfacesFolder, parser);
    if (!CopyArchive(m_pLog, archive, stationBackup, cpBackup))
    {
        // It holds only copies made just now, and would tell a later run that there is nothing to repair.
        RemoveFiles(cpBackup, "*");
        RemoveEmptyFolder(cpBackup);
        return false;
    }

    RemoveVistaProfiles(ProfileKind::Station);
    RemoveVistaProfiles(ProfileKind::Cp);
    for (const ProfileFile& file : archive.files)
    {
        if (file.IsCp())
            RemoveFile(file.path);
    }
    return true;
}

ProfileXmlKind CProfileConverter::ClassifyProfileXml(CMsProfileXml& parser, const std::string& path)
{
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return ProfileXmlKind::Unreadable;

    const std::wstring xml = ToWide(FieldText(*bytes));
    Profile record;
    const ScopeExit wipe([&] { SecureZeroMemory(&record, sizeof(record)); });
    const char* connection = nullptr;
    const char* security = nullptr;
    uint32_t connectionLength = 0;
    uint32_t securityLength = 0;
    if (!parser.GetMsProfile(xml.empty() ? nullptr : xml.c_str(), &record, &connection, &connectionLength, &security,
                             &securityLength) ||
        !MapIhvSection(connection, connectionLength, CProfileMgrUtil::MapCpRecordToProfile, record) ||
        !MapIhvSection(security, securityLength, CProfileMgrUtil::MapSecurityBlob2Profile, record))
        return ProfileXmlKind::Invalid;
    return IsCpProfile(record) ? ProfileXmlKind::Cp : ProfileXmlKind::Station;
}

bool CProfileConverter::HasMigratedCpProfile(const std::string& interfacesFolder, CMsProfileXml& parser)
{
    return ReadArchive(interfacesFolder, parser).HasCpProfile();
}
