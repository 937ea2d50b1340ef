// RecVault.dll, the secure record database library. Every int result is 0 for success.
#pragma once

enum RVL_HASH_ALG
{
    RVL_HASH_STANDARD = 1,
};

enum RVL_ENCRYPT_ALG
{
    RVL_ENCRYPT_STANDARD = 3,
};

// From Get: the key given to EnableEncryption does not open the record.
constexpr int RVL_WRONG_KEY = 38;

// Tables are numbered from 1.
constexpr unsigned short RVL_TABLE_COUNT = 15;

class CSecureRecVault
{
public:
    CSecureRecVault();
    CSecureRecVault(const CSecureRecVault&) = delete;
    CSecureRecVault& operator=(const CSecureRecVault&) = delete;
    virtual ~CSecureRecVault();

    // Of a database that is not open; needs no key. The text is empty when the database has no version.
    int GetDatabaseVersion(const char* path, char* buffer, unsigned int size);

    // Comes before Open, which creates a database where there is none.
    int EnableEncryption(const char* key, RVL_HASH_ALG hash, RVL_ENCRYPT_ALG cipher);
    int Open(const char* identifier, const char* path, unsigned long timeOut);

    // Null clears the version.
    int SetDatabaseVersion(const char* version);
    int GetDatabaseVersion(char* buffer, unsigned int size);

    // A walk ends with a non-zero result, whether it is through or has failed; only the count tells which.
    unsigned long GetRecordCount(unsigned short table);
    int GetFirstRecordID(char* id, unsigned int size, unsigned short table);
    int GetNextRecordID(char* id, unsigned int size, unsigned short table);

    int GetRecordSize(const char* id, unsigned int& size, unsigned short table);
    int Get(const char* id, void* data, unsigned int size, unsigned short table);
    int Save(const char* id, const char* tag, void* data, unsigned int size, unsigned short table);

    // Afterwards the file and its ".bak" companion may be moved.
    int Close();

private:
    struct State;
    State* m_state;
};
