#include "conversion/StoreFolders.h"

#include "conversion/ProfileConverter.h"
#include "frame/ProductNames.h"
#include "platform/Ini.h"
#include "platform/Path.h"

bool FirstFailure::Note(Result result)
{
    if (Failed(result) && !Failed(m_result))
        m_result = result;
    return !Failed(result);
}

bool RecordConversion(const std::string& folder, const char* sourceVersion, const std::string& targetVersion,
                      const StoreFileKeys& keys, const StoreFiles& files)
{
    IniWriter ini(JoinPath(folder, kVersionFile), IniWriter::Start::FromCurrent);
    ini.Write(kVersionSection, kSourceVersionKey, sourceVersion);
    ini.Write(kVersionSection, kTargetVersionKey, targetVersion);
    ini.Write(kVersionSection, keys.original, files.original);
    ini.Write(kVersionSection, keys.temporary, files.temporary);
    ini.Write(kVersionSection, keys.target, files.target);
    return ini.Commit();
}

std::string RecordedTargetVersion(const std::string& folder)
{
    std::string version;
    CProfileConverter::ReadVersionIni(folder, kTargetVersionKey, "NOT_EXISTS", version);
    return version;
}

bool IsAllUsersEntry(const std::string& entryName)
{
    return entryName.find(kAllUsers) != std::string::npos;
}

std::string UserNameOfFolder(const std::string& entryName)
{
    return entryName.substr(0, FindChar(entryName, '.'));
}

bool Holds90UserStore(const std::string& folder)
{
    const std::string path = JoinPath(folder, kProfileDbFile);
    return PathExists(path) && !IsSecureDatabase(path);
}

bool StartWalkingOperation(CLogFile* log, const char* operation)
{
    LogBetweenBlanks(log, "\t* CProfileConverter::%s() started!", operation);
    if (CProfileConverter::GetCommonProfileFolderName())
        return true;
    Log(log, "\t<FAILED> Unable to obtain the sub-folder name! The conversion process STOPPED!");
    LogBeforeBlank(log, "\t* CProfileConverter::%s() ended!", operation);
    return false;
}

bool CanWalk(CLogFile* log, const UserFolderWalk& walk)
{
    if (!walk.Started() && !walk.Root().empty())
        LogSearchFailure(log, walk);
    return walk.Started();
}

void LogUserStart(CLogFile* log, const std::string& entryName)
{
    LogAfterBlank(log, "\t======================= <START> User: %s =======================", entryName.c_str());
}

void LogUserEnd(CLogFile* log, const std::string& entryName, uint32_t converted)
{
    Log(log, "\t%u profile(s) in folder (%s) is/are converted.", converted, entryName.c_str());
    LogBeforeBlank(log, "\t======================= <END> User: %s =======================", entryName.c_str());
}

void LogNoProfileFolder(CLogFile* log, const std::string& folder)
{
    LogAfterBlank(log, "\tProfile folder  %s  does not exist. No profile conversion will be performed.",
                  folder.c_str());
}

void LogSearchFailure(CLogFile* log, const UserFolderWalk& walk)
{
    Log(log, "\tInvalid File Handle from FindFirstFile(%s). GetLastError() reports %lu", walk.SearchPath().c_str(),
        walk.Error());
}
