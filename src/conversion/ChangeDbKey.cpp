#include "conversion/ChangeDbKey.h"

#include "frame/FixedValues.h"
#include "frame/HiveKey.h"
#include "frame/LogFile.h"
#include "frame/ProductNames.h"
#include "frame/StorageFolders.h"
#include "frame/UserFolders.h"
#include "platform/Com.h"
#include "platform/Library.h"
#include "platform/Path.h"
#include "security/CapiEncrypter.h"
#include "security/SslEncrypter.h"

#include <cstring>

namespace
{

constexpr char kTemporaryDbFile[] = "ProfileM.enc";
constexpr char kSafetyCopySuffix[] = ".tmp";
constexpr char kMachineKeyRecordTag[] = "10.1.1.0";
constexpr unsigned long kOpenTimeOut = 6000;
constexpr size_t kVersionSize = 20;

// The tables after the profile tables hold blocks of these sizes, whose content is the product's affair.
constexpr unsigned short kLastProfileTable = 3;
constexpr unsigned kOpaqueRecordSizes[] = {68, 72, 72, 72, 72, 72, 72, 1568, 72, 72, 72, 2668};
static_assert(kLastProfileTable + std::size(kOpaqueRecordSizes) == RVL_TABLE_COUNT);

struct DB_RECD_INFO
{
    char id[256] = {};
    unsigned size = 0;
};

// An open database, closed on every way out.
class OpenDb
{
public:
    OpenDb(CSecureRecVault& vault, const std::string& path)
        : m_vault(vault),
          m_isOpen(vault.Open(ReadSetting(Setting::SecureDbIdentifier).c_str(), path.c_str(), kOpenTimeOut) == 0)
    {
    }
    OpenDb(const OpenDb&) = delete;
    OpenDb& operator=(const OpenDb&) = delete;

    // A database that is left to this has nothing in it to keep.
    ~OpenDb()
    {
        IgnoreExceptions([this] { Close(); });
    }

    explicit operator bool() const { return m_isOpen; }
    bool Close() { return std::exchange(m_isOpen, false) && m_vault.Close() == 0; }

private:
    CSecureRecVault& m_vault;
    bool m_isOpen;
};

bool SetKey(CSecureRecVault& vault, const std::string& key)
{
    return vault.EnableEncryption(key.c_str(), RVL_HASH_STANDARD, RVL_ENCRYPT_STANDARD) == 0;
}

bool RemoveDb(const std::string& path)
{
    return RemoveFile(path) && RemoveFile(path + kBackupSuffix);
}

DbResult ReplaceDb(const std::string& path, const std::string& temporary)
{
    if (!MoveFileOver(temporary, path))
        return DbResult::CannotReplace;
    OutputDebugStringA("CChangeDbKey::ConvertDb() Successfully converted database");
    static_cast<void>(MoveFileOver(temporary + kBackupSuffix, path + kBackupSuffix));
    return DbResult::Converted;
}

std::optional<DbLayout> LayoutOfVersion(std::string_view version)
{
    if (version.empty() || version == kDbVersion115)
        return DbLayout::V115;
    return version == kDbVersion120 ? std::optional(DbLayout::V120) : std::nullopt;
}

// The layout that a conversion starts from when the version does not tell.
std::optional<DbLayout> LayoutBefore(DbLayout mode)
{
    if (mode == DbLayout::V120)
        return DbLayout::V115;
    return mode == DbLayout::V115 ? std::optional(DbLayout::V120) : std::nullopt;
}

unsigned RecordSize(unsigned short table, DbLayout layout)
{
    if (table > kLastProfileTable)
        return kOpaqueRecordSizes[table - kLastProfileTable - 1];
    return layout == DbLayout::V120 ? sizeof(Profile) : sizeof(Profile115);
}

// Nothing unless the walk yields as many records as the table has: its end looks just like its failure.
std::optional<std::vector<DB_RECD_INFO>> ListRecords(CSecureRecVault& vault, unsigned short table)
{
    const unsigned long count = vault.GetRecordCount(table);
    std::vector<DB_RECD_INFO> records;
    DB_RECD_INFO record;
    constexpr unsigned kIdRoom = sizeof(record.id) - 1;
    for (int end = vault.GetFirstRecordID(record.id, kIdRoom, table); end == 0;
         end = vault.GetNextRecordID(record.id, kIdRoom, table))
    {
        if (records.size() == count || vault.GetRecordSize(record.id, record.size, table) != 0)
            return std::nullopt;
        records.push_back(record);
    }
    return records.size() == count ? std::optional(std::move(records)) : std::nullopt;
}

template <class Target, class Source>
void ChangeLayout(SecretBytes& data, void (*convert)(Target*, const Source*))
{
    Source source;
    Target target;
    std::memcpy(&source, data.data(), sizeof(source));
    convert(&target, &source);
    data.assign(BytesOf(target).begin(), BytesOf(target).end());
    SecureZeroMemory(&source, sizeof(source));
    SecureZeroMemory(&target, sizeof(target));
}

const char* Reason(DbResult result)
{
    switch (result)
    {
    case DbResult::UnknownVersion:
        return "its version is not known";
    case DbResult::WrongKey:
        return "none of its keys opens it";
    case DbResult::CannotRead:
        return "not all of it can be read";
    case DbResult::CannotWrite:
        return "its converted copy cannot be written";
    case DbResult::CannotReplace:
        return "it cannot be replaced";
    default:
        return "it cannot be opened, or no copy can be begun";
    }
}

void LogKept(CLogFile* log, const std::string& path, const char* reason)
{
    Log(log, "\t<FAILED> The database %s is kept as it is: %s.", path.c_str(), reason);
}

} // namespace

std::optional<std::string> ReadDbVersion(const std::string& path)
{
    char version[kVersionSize] = {};
    if (!PathFits(path) || CSecureRecVault().GetDatabaseVersion(path.c_str(), version, sizeof(version)) != 0)
        return std::nullopt;
    return std::string(FieldText(version));
}

bool IsSecureDatabase(const std::string& path)
{
    return PathExists(path, false) && ReadDbVersion(path).has_value();
}

bool CChangeDbKey::ConvertAllProfileDbs(DB_KEY_KIND sourceKind, DB_KEY_KIND targetKind, DbLayout mode)
{
    // A missing library must end the run, and the digests would take it for a failure, which skips each database.
    RequireCryptoLibrary();

    // Held throughout, or each user's keys would load the provider and WMI anew.
    const UniqueCryptProvider provider = CCapiEncrypter::AcquireProvider();
    const ComApartment apartment;

    // The uninstaller that follows a downgrade removes the folder records.
    if (mode == DbLayout::V115)
        CRegApi().CopyKey(HKEY_LOCAL_MACHINE, kFoldersKey, HKEY_LOCAL_MACHINE, kSavedFoldersKey);

    srcKind = sourceKind;
    dstKind = targetKind;
    bool othersAreDone = ConvertUserDbs(mode);

    CStorageFolders folders;
    if (dstKind == DB_KEY_KIND::Machine)
        othersAreDone &= SetSharedDbAside(folders.GetProfileDbFile(), folders.GetSharedBackupDbFile());
    else
        othersAreDone &= ConvertAndReport({.path = folders.GetProfileDbFile(), .isShared = true}, mode);

    // Last, and only after all the others, because its version tells a later run that there is nothing left to do.
    const std::string itDb = folders.GetItProfileDbFile();
    if (othersAreDone)
        ConvertAndReport({itDb}, mode);
    else if (!IsMissing(itDb))
        LogKept(m_log, itDb, "not every other database could be converted, and a later run is to try again");
    return true;
}

bool CChangeDbKey::ConvertUserDbs(DbLayout mode)
{
    bool allAreDone = true;
    for (const std::string& group : ListHiveKeys(kFoldersKey))
    {
        for (const std::string& user : ListHiveKeys(kFoldersKey + group))
        {
            const auto folder = ReadHiveText(kFoldersKey + group + '\\' + user, KEY_READ, kFolderPathValue, MAX_PATH);
            if (folder && !folder->empty())
                allAreDone &= ConvertAndReport(
                    {JoinPath(*folder, kProfilesFolder, kProfileDbFile), user.c_str(), group.c_str()}, mode);
        }
    }
    return allAreDone;
}

bool CChangeDbKey::SetSharedDbAside(const std::string& path, const std::string& backupPath)
{
    if (IsMissing(path) || !MayWorkIn(m_log, ParentPath(path)))
        return true;
    // It is to wait in the 11.5 layout, which the step before may have failed to give it.
    if (ReadDbVersion(path) == kDbVersion120)
        LogKept(m_log, path, "it is still in the 12.0 layout");
    else if (MoveFileOver(path, backupPath))
        return true;
    else
        LogKept(m_log, path, "it cannot be moved aside");
    return false;
}

bool CChangeDbKey::ConvertAndReport(const Database& db, DbLayout mode)
{
    if (IsMissing(db.path) || !MayWorkIn(m_log, ParentPath(db.path)))
    {
        // Asking for this key also caches the account's identity, for a later run that cannot reach the domain.
        GetDbPassword(DB_KEY_KIND::PerUser, db.user, db.group);
        return true;
    }
    const std::optional<std::string> dstKey = GetDbPassword(dstKind, db.user, db.group);
    const std::optional<std::string> srcKey =
        db.isShared && srcKind == DB_KEY_KIND::PerUser ? GetUserDigestKey() : GetDbPassword(srcKind, db.user, db.group);
    if (!srcKey || !dstKey)
    {
        LogKept(m_log, db.path,
                CryptoLibraryWorks() ? "Windows cannot identify its account" : "no key can be derived for it");
        return true;
    }

    DbResult result = Attempt(db, *srcKey, *dstKey, mode);
    for (const KeyMaker& makeKey : FurtherSourceKeys(db, mode))
    {
        const std::optional<std::string> key = result == DbResult::WrongKey ? makeKey() : std::nullopt;
        if (key && key != srcKey)
            result = Attempt(db, *key, *dstKey, mode);
    }

    const bool isDone = result == DbResult::Converted || (result == DbResult::WrongKey && HasTargetKeyAlready(db.path));
    if (!isDone)
        LogKept(m_log, db.path, Reason(result));
    return isDone;
}

std::vector<CChangeDbKey::KeyMaker> CChangeDbKey::FurtherSourceKeys(const Database& db, DbLayout mode) const
{
    std::vector<KeyMaker> keys;
    // For a user, the name in its stored case. For the shared database, the key that a conversion leaves it under.
    if (srcKind == DB_KEY_KIND::PerUser)
        keys.push_back([&] { return GetDbPassword(DB_KEY_KIND::PerUser, db.user, db.group, true); });
    // A database that the re-keying missed gets no later chance once the administrator's has its version.
    if (mode == DbLayout::V120)
        keys.push_back([&] { return GetDbPassword(DB_KEY_KIND::Machine, db.user, db.group); });
    return keys;
}

// A user's database is put back from a copy after a wrong key, in case the library has written to it.
DbResult CChangeDbKey::Attempt(const Database& db, const std::string& srcKey, const std::string& dstKey, DbLayout mode)
{
    if (!db.user)
        return ConvertDb(db.path, srcKey, dstKey, mode);

    const std::string copy = db.path + kSafetyCopySuffix;
    const bool copied = CopyWholeFile(db.path, copy);
    const DbResult result = ConvertDb(db.path, srcKey, dstKey, mode);
    if (result == DbResult::WrongKey && copied)
        return MoveFileOver(copy, db.path) ? result : DbResult::CannotReplace;
    RemoveFile(copy);
    return result;
}

// A repeated re-keying meets the databases that the first one did; that the old key fails on them is no fault.
bool CChangeDbKey::HasTargetKeyAlready(const std::string& path) const
{
    const std::optional<std::string> version = srcKind != dstKind ? ReadDbVersion(path) : std::nullopt;
    return version && version->empty() == (dstKind == DB_KEY_KIND::Machine);
}

DbResult CChangeDbKey::ConvertDb(const std::string& dbPath, const std::string& srcKey, const std::string& dstKey,
                                 DbLayout mode)
{
    // Opening would create a missing database, might take a 9.0 store of the same name for an empty one, and would
    // take over the records of a stale temporary one.
    const std::string temporary = JoinPath(ParentPath(dbPath), kTemporaryDbFile);
    if (!IsSecureDatabase(dbPath) || !RemoveDb(temporary) || !SetKey(srcDb, srcKey) || !SetKey(dstDb, dstKey))
        return DbResult::CannotOpen;
    const ScopeExit removeTemporary([&] { RemoveDb(temporary); });

    OpenDb source(srcDb, dbPath);
    if (!source)
        return DbResult::CannotOpen;
    char version[MAX_PATH] = {};
    if (srcDb.GetDatabaseVersion(version, sizeof(version)) != 0)
        return DbResult::CannotRead;
    std::optional<DbLayout> stored = LayoutOfVersion(FieldText(version));
    // Never so for a re-keying, whose mode is no layout.
    if (stored == mode)
        return DbResult::Converted;
    if (!stored && !(stored = LayoutBefore(mode)))
        return DbResult::UnknownVersion;

    OpenDb target(dstDb, temporary);
    if (!target)
        return DbResult::CannotOpen;
    const DbResult result = CopyDatabase(*stored, mode);
    source.Close();
    const bool closed = target.Close();
    if (result != DbResult::Converted)
        return result;
    return closed ? ReplaceDb(dbPath, temporary) : DbResult::CannotWrite;
}

DbResult CChangeDbKey::CopyDatabase(DbLayout stored, DbLayout mode)
{
    // A re-keying writes a version that stands for the 11.5 layout, so 12.0 records cannot simply go along. Towards
    // the machine key they were missed by the step before, and are converted now; otherwise the version stays.
    std::string version = GetTargetDbVersion(mode);
    if (mode == DbLayout::Unchanged && stored == DbLayout::V120)
    {
        if (dstKind == DB_KEY_KIND::Machine)
            mode = DbLayout::V115;
        else
            version = kDbVersion120;
    }
    if (dstDb.SetDatabaseVersion(version.empty() ? nullptr : version.c_str()) != 0)
        return DbResult::CannotWrite;

    DbResult result = DbResult::Converted;
    for (unsigned short table = 1; table <= RVL_TABLE_COUNT && result == DbResult::Converted; ++table)
        result = table <= kLastProfileTable ? CopyTable(table, stored, mode) : CopyTable(table);
    return result;
}

DbResult CChangeDbKey::CopyTable(unsigned short table, DbLayout stored, DbLayout mode)
{
    const std::optional<std::vector<DB_RECD_INFO>> records = ListRecords(srcDb, table);
    if (!records)
        return DbResult::CannotRead;

    const std::string tag = GetRecordVersionTag(mode);
    for (const DB_RECD_INFO& record : *records)
    {
        SecretBytes data(RecordSize(table, stored));
        if (const int error = srcDb.Get(record.id, data.data(), data.size(), table))
            return error == RVL_WRONG_KEY ? DbResult::WrongKey : DbResult::CannotRead;

        if (stored == DbLayout::V115 && mode == DbLayout::V120)
            ChangeLayout(data, UpgradeProfileRecord);
        else if (stored == DbLayout::V120 && mode == DbLayout::V115)
            ChangeLayout(data, DowngradeProfileRecord);

        if (dstDb.Save(record.id, tag.c_str(), data.data(), data.size(), table) != 0)
            return DbResult::CannotWrite;
    }
    return DbResult::Converted;
}

std::string CChangeDbKey::GetTargetDbVersion(DbLayout mode) const
{
    if (srcKind != dstKind)
        return srcKind == DB_KEY_KIND::Machine && dstKind == DB_KEY_KIND::PerUser ? kDbVersion115 : "";
    if (mode == DbLayout::V120)
        return kDbVersion120;
    return mode == DbLayout::V115 ? kDbVersion115 : "";
}

std::string CChangeDbKey::GetRecordVersionTag(DbLayout mode) const
{
    const bool towardsMachineKey = srcKind == DB_KEY_KIND::PerUser && dstKind == DB_KEY_KIND::Machine;
    return towardsMachineKey ? kMachineKeyRecordTag : GetTargetDbVersion(mode);
}
