#include "tests/support/SecureDbs.h"

#include "frame/FixedValues.h"
#include "frame/ProfileRecord.h"
#include "frame/StorageFolders.h"
#include "security/ProfileDbUtil.h"
#include "standins/StandIn.h"

using standin::VaultFile;
using standin::VaultRecord;

namespace
{

// What Wine answers for the board, and the key of its computer's identity.
const std::string kBoardSerial = "None";
constexpr char kComputerKey[] = "1396529ACCF750DB56508425CD57E6D0";

std::string KeyOf(const char* a, const char* b)
{
    return CProfileDbUtil::DigestKeyText(CProfileDbUtil::XorMergeTexts(a, b)).value();
}

std::string RecordedDb(const Machine& machine, const std::string& account)
{
    const std::string folder = machine.Wireless(LeafName(account), "");
    PutRegistry(kFoldersKey + account, kFolderPathValue, folder);
    return JoinPath(folder, kProfilesFolder, kProfileDbFile);
}

std::string CommonDb(const Machine& machine, const char* file)
{
    return JoinPath(machine.Wireless(kAllUsers, kProfilesFolder), file);
}

VaultRecord ProfileRecord(unsigned short table, const std::string& name, DbForm form, const std::string& key)
{
    Profile profile;
    SetField(profile.Name, name);
    SetField(profile.Psk, "key of " + name);
    SetField(profile.IhvConnText, "the last field of both layouts");
    const size_t size = form == DbForm::V120 ? sizeof(Profile) : sizeof(Profile115);
    return {table, name, "", key, std::string(reinterpret_cast<const char*>(&profile), size)};
}

// Without tags.
VaultFile Content(const SecureDb& db, DbForm form, const std::string& key)
{
    constexpr size_t kSizes[] = {0, 0, 0, 0, 68, 72, 72, 72, 72, 72, 72, 1568, 72, 72, 72, 2668};
    const unsigned short profileTable = db.firstTable / 3 % 3 + 1;
    const std::string suffix = std::to_string(db.firstTable);

    VaultFile file;
    file.version = form == DbForm::V100 ? "" : form == DbForm::V115 ? "11.5.1.0" : "12.0.0.0";
    file.records = {ProfileRecord(profileTable, "Home" + suffix, form, key),
                    ProfileRecord(profileTable, "Work" + suffix, form, key)};
    for (unsigned short table = db.firstTable; table < db.firstTable + 3; ++table)
        file.records.push_back({table, "Block", "", key, std::string(kSizes[table], static_cast<char>(table))});
    return file;
}

std::string PlaceOf(const std::string& path)
{
    const bool mayBeAside = LeafName(path) == kProfileDbFile && !PathExists(path);
    return mayBeAside ? JoinPath(ParentPath(path), kSharedBackupDbFile) : path;
}

} // namespace

void SecureDb::Write(DbForm form) const
{
    standin::CreateFolders(ParentPath(path));
    REQUIRE(Content(*this, form, form == DbForm::V100 ? machineKey : productKey).Write(path));
}

VaultFile SecureDb::Read() const
{
    return VaultFile::Read(PlaceOf(path)).value_or(VaultFile());
}

DbForm SecureDb::Form() const
{
    VaultFile file = Read();
    for (VaultRecord& record : file.records)
        record.tag.clear();
    if (file == Content(*this, DbForm::V100, machineKey))
        return DbForm::V100;
    for (const DbForm form : {DbForm::V115, DbForm::V120})
    {
        if (file == Content(*this, form, perUserKey) || file == Content(*this, form, productKey))
            return form;
    }
    return DbForm::Damaged;
}

// Wine can look up only the running user, the computer and the well-known accounts.
SecureDbs::SecureDbs(const Machine& machine, DbForm form)
    : user{RecordedDb(machine, RunningAccountName()), kBoardSerial + kRunningUser,
           KeyOf("S-1-5-21-0-0-0-1000", "admin"), KeyOf("S-1-5-21-0-0-0-1000", "admin"), 4},
      storedCaseUser{RecordedDb(machine, R"(NT AUTHORITY\LOCAL SERVICE)"), kBoardSerial + "LOCAL SERVICE",
                     KeyOf("S-1-5-19", "local service"), KeyOf("S-1-5-19", "LOCAL SERVICE"), 7},
      shared{CommonDb(machine, kProfileDbFile), kBoardSerial, kComputerKey,
             KeyOf(BuiltInGuidText, machine.beforeVista ? kAllUsers : ""), 10},
      administrator{CommonDb(machine, kItProfileDbFile), kBoardSerial, kComputerKey, kComputerKey, 13}
{
    Reset(form);
}

void SecureDbs::Reset(DbForm form) const
{
    for (const SecureDb* db : Each())
        RemoveTree(ParentPath(db->path));
    for (const SecureDb* db : Each())
        db->Write(form);
}

DbForms SecureDbs::Forms() const
{
    DbForms forms;
    for (const SecureDb* db : Each())
        forms.push_back(db->Form());
    return forms;
}

Lines SecureDbs::Leftovers() const
{
    Lines leftovers;
    for (const SecureDb* db : {&user, &storedCaseUser, &shared})
    {
        for (const std::string& name : NamesIn(ParentPath(db->path)))
        {
            if (name.starts_with("ProfileM.") || name.ends_with(".tmp") || name.ends_with('~'))
                leftovers.push_back(JoinPath(ParentPath(db->path), name));
        }
    }
    return leftovers;
}
