// A machine's secure databases: two users', the shared one and the administrator's, which together use all 15 tables.
#pragma once

#include "standins/VaultFile.h"
#include "tests/support/Machine.h"

// The product generation whose form a database has.
enum class DbForm
{
    V100, // no version, machine key, 11.5 layout
    V115,
    V120,
    Damaged, // anything else: missing, short of a record, under a key or in a layout that its version denies
};

using DbForms = std::vector<DbForm>;

struct SecureDb
{
    std::string path;
    std::string machineKey;
    std::string perUserKey;    // what a conversion writes under
    std::string productKey;    // what the product wrote under; not always the same
    unsigned short firstTable; // of the three opaque tables that it uses

    void Write(DbForm form) const;
    // The shared database is looked for under its backup name too.
    DbForm Form() const;
    standin::VaultFile Read() const;
};

class SecureDbs
{
public:
    // Writes the folder records and the databases.
    SecureDbs(const Machine& machine, DbForm form);

    // Back to nothing but the four databases; much faster than a new Machine.
    void Reset(DbForm form) const;

    // In the order of the members.
    DbForms Forms() const;
    static DbForms All(DbForm form) { return DbForms(4, form); }

    // The files beside the databases that no finished run leaves.
    Lines Leftovers() const;

    const SecureDb user;
    const SecureDb storedCaseUser; // whose product key is made from the name in its stored case
    const SecureDb shared;
    const SecureDb administrator;

private:
    std::vector<const SecureDb*> Each() const { return {&user, &storedCaseUser, &shared, &administrator}; }
};
