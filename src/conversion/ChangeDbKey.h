// Converts the secure record databases of the machine: one for each user, the shared one and the administrator's.
//
// A database's version tells its key and the layout of its profiles, and no conversion, whole or broken off, leaves
// one behind of which that is not true:
//
//     none        machine key    11.5 layout
//     11.5.1.0    per-user key   11.5 layout
//     12.0.0.0    per-user key   12.0 layout
#pragma once

#include "frame/ProfileRecord.h"
#include "sdk/RecVault.h"

#include <functional>
#include <optional>

class CLogFile;

enum class DB_KEY_KIND : uint32_t
{
    Machine = 2,
    PerUser = 3,
};

// What a conversion makes of the profile records.
enum class DbLayout : uint32_t
{
    Unchanged = 0,
    V115 = 1,
    V120 = 2,
};

constexpr char kDbVersion115[] = "11.5.1.0";
constexpr char kDbVersion120[] = "12.0.0.0";

// After all but the first the database is as it was.
enum class DbResult : uint32_t
{
    Converted = 0, // or there was nothing to do
    CannotOpen = ERROR_FILE_NOT_FOUND,
    UnknownVersion = ERROR_BAD_FORMAT,
    WrongKey = ERROR_CRC,
    CannotWrite = ERROR_WRITE_FAULT,
    CannotRead = ERROR_READ_FAULT,
    CannotReplace = ERROR_CANNOT_MAKE,
};

// Of a database that is not open. Empty when it has none; nothing when it cannot be read.
std::optional<std::string> ReadDbVersion(const std::string& path);

// Whether the file is one of these databases. A 9.0 store can have the same name.
bool IsSecureDatabase(const std::string& path);

class CChangeDbKey
{
public:
    // The log is lent, and may be null.
    explicit CChangeDbKey(CLogFile* log) : m_log(log) {}

    // ChangeDbKey.cpp

    // A database that cannot be converted is kept and logged, and the others go on; the administrator's, which is
    // converted last, is kept too then. Always true.
    bool ConvertAllProfileDbs(DB_KEY_KIND sourceKind, DB_KEY_KIND targetKind, DbLayout mode);

    // Copies every record into a new database beside this one, and only then puts that in its place.
    DbResult ConvertDb(const std::string& dbPath, const std::string& srcKey, const std::string& dstKey, DbLayout mode);

    // Empty for none.
    std::string GetTargetDbVersion(DbLayout mode) const;
    std::string GetRecordVersionTag(DbLayout mode) const;

    // One table from the open source to the open target: all of it, or a failure.
    DbResult CopyProfileTable1V115(DbLayout mode) { return CopyTable(1, DbLayout::V115, mode); }
    DbResult CopyProfileTable2V115(DbLayout mode) { return CopyTable(2, DbLayout::V115, mode); }
    DbResult CopyProfileTable3V115(DbLayout mode) { return CopyTable(3, DbLayout::V115, mode); }
    DbResult CopyProfileTable1V120(DbLayout mode) { return CopyTable(1, DbLayout::V120, mode); }
    DbResult CopyProfileTable2V120(DbLayout mode) { return CopyTable(2, DbLayout::V120, mode); }
    DbResult CopyProfileTable3V120(DbLayout mode) { return CopyTable(3, DbLayout::V120, mode); }
    DbResult CopyTable4() { return CopyTable(4); }
    DbResult CopyTable5() { return CopyTable(5); }
    DbResult CopyTable6() { return CopyTable(6); }
    DbResult CopyTable7() { return CopyTable(7); }
    DbResult CopyTable8() { return CopyTable(8); }
    DbResult CopyTable9() { return CopyTable(9); }
    DbResult CopyTable10() { return CopyTable(10); }
    DbResult CopyTable11() { return CopyTable(11); }
    DbResult CopyTable12() { return CopyTable(12); }
    DbResult CopyTable13() { return CopyTable(13); }
    DbResult CopyTable14() { return CopyTable(14); }
    DbResult CopyTable15() { return CopyTable(15); }

    // RecordLayouts.cpp. With a null record these do nothing.

    // Deciphers the secret fields; when that fails they stay enciphered, and marked so. The fields that only the
    // 12.0 layout has are left as they are.
    static void UpgradeProfileRecord(Profile* target, const Profile115* source);
    static void DowngradeProfileRecord(Profile115* target, const Profile* source);

    // DbPasswords.cpp

    // user and group name a folder record, or are null for the common databases. The alternate per-user key is the
    // one made from the user's name in its stored case. Nothing when the account has no identity, or when a per-user
    // key cannot be digested.
    static std::optional<std::string> GetDbPassword(DB_KEY_KIND kind, const char* user, const char* group,
                                                    bool alternate = false);
    // The board's serial number, or the Windows drive's when WMI fails.
    static std::string GetMachineSerial();
    // Needs COM. A positive result means that WMI named no board; serial is then empty.
    static HRESULT GetBaseBoardSerial(std::string& serial);
    static std::string XorMergeKeyParts(const char* a, const char* b);
    // The key under which the product writes the shared database; nothing when it cannot be digested.
    static std::optional<std::string> GetUserDigestKey();

private:
    struct Database
    {
        std::string path;
        const char* user = nullptr; // both null for a common database
        const char* group = nullptr;
        bool isShared = false;
    };

    // Makes a key when it is asked for, which for most it never is.
    using KeyMaker = std::function<std::optional<std::string>()>;

    // These answer false when a database is left that a later run may yet convert. One that is missing, out of
    // bounds, or of an account that Windows does not know is left for good.
    bool ConvertUserDbs(DbLayout mode);
    bool SetSharedDbAside(const std::string& path, const std::string& backupPath);
    bool ConvertAndReport(const Database& db, DbLayout mode);
    std::vector<KeyMaker> FurtherSourceKeys(const Database& db, DbLayout mode) const;
    DbResult Attempt(const Database& db, const std::string& srcKey, const std::string& dstKey, DbLayout mode);
    bool HasTargetKeyAlready(const std::string& path) const;
    DbResult CopyDatabase(DbLayout stored, DbLayout mode);
    DbResult CopyTable(unsigned short table, DbLayout stored = DbLayout::V115, DbLayout mode = DbLayout::Unchanged);

    CLogFile* m_log;
    DB_KEY_KIND srcKind = DB_KEY_KIND::PerUser;
    DB_KEY_KIND dstKind = DB_KEY_KIND::PerUser;
    CSecureRecVault srcDb;
    CSecureRecVault dstDb;
};
