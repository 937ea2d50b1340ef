// What the legacy conversion, the migration and the downgrade share as they walk the users' folders.
#pragma once

#include "frame/ResultCodes.h"
#include "frame/UserFolders.h"
#include "platform/Com.h"
#include "security/CapiEncrypter.h"

#include <string>

class CLogFile;

// Of the results handed to it, keeps the first failure.
class FirstFailure
{
public:
    // Answers whether this result is a success.
    bool Note(Result result);
    Result Get() const { return m_result; }

private:
    Result m_result = RESULT_OK;
};

// COM and the crypto provider are slow to start, and stop with their last user. This keeps both up from one store to
// the next.
struct StoreServices
{
    ComApartment apartment;
    UniqueCryptProvider provider = CCapiEncrypter::AcquireProvider();
};

// The keys of "version.ini" that name a store's three files.
struct StoreFileKeys
{
    const char* original;  // the database that a conversion reads
    const char* temporary; // the one that it fills
    const char* target;    // the name that the temporary one takes
};

constexpr StoreFileKeys kItStoreKeys = {"ORG_IT_DB_FILE_NAME", "SRC_IT_DB_FILE_NAME", "TGT_IT_DB_FILE_NAME"};
constexpr StoreFileKeys kSharedStoreKeys = {"ORG_SHR_DB_FILE_NAME", "SRC_SHR_DB_FILE_NAME", "TGT_SHR_DB_FILE_NAME"};
constexpr StoreFileKeys kUserStoreKeys = {"ORG_INDIV_DB_FILE_NAME", "SRC_INDIV_DB_FILE_NAME", "TGT_INDIV_DB_FILE_NAME"};

constexpr char kVersionSection[] = "PROFILE_DB";
constexpr char kSourceVersionKey[] = "SRC_VERSION";
constexpr char kTargetVersionKey[] = "TGT_VERSION";

constexpr char kItTempFile[] = "ITtemp.enc";
constexpr char kSharedTempFile[] = "Sharedtemp.enc";
constexpr char kUserTempFile[] = "Usertemp.enc";

struct StoreFiles
{
    std::string original;
    std::string temporary;
    std::string target;
};

// Records one conversion in the folder's "version.ini": all five keys, or none.
bool RecordConversion(const std::string& folder, const char* sourceVersion, const std::string& targetVersion,
                      const StoreFileKeys& keys, const StoreFiles& files);

// "NOT_EXISTS" when the folder records none.
std::string RecordedTargetVersion(const std::string& folder);

bool IsAllUsersEntry(const std::string& entryName);

// Windows names a profile folder "user.DOMAIN" when "user" is taken.
std::string UserNameOfFolder(const std::string& entryName);

// Whether the folder has a "Profiles.enc" that is not a secure database.
bool Holds90UserStore(const std::string& folder);

// Logs that the operation has started. False, with its lines, when the common profile folder has no name.
bool StartWalkingOperation(CLogFile* log, const char* operation);

// False, with a line when the search is what failed.
bool CanWalk(CLogFile* log, const UserFolderWalk& walk);

void LogUserStart(CLogFile* log, const std::string& entryName);
void LogUserEnd(CLogFile* log, const std::string& entryName, uint32_t converted);
void LogNoProfileFolder(CLogFile* log, const std::string& folder);
void LogSearchFailure(CLogFile* log, const UserFolderWalk& walk);
