// The secure record database library. An open database is kept in memory; Close writes it and its companion.
#include "sdk/RecVault.h"

#include "platform/File.h"
#include "platform/Text.h"
#include "standins/StandIn.h"
#include "standins/VaultFile.h"

#include <cstring>

using standin::Fails;
using standin::VaultFile;
using standin::VaultRecord;

namespace
{

constexpr int kOk = 0;
constexpr int kCannot = 5;
constexpr int kNoRecord = 18;
constexpr int kWrongSize = 24;

} // namespace

struct CSecureRecVault::State
{
    std::string key;
    std::string path; // empty while closed
    VaultFile file;
    bool changed = false;
    size_t cursor = 0;

    bool Refuses(const char* call) const { return path.empty() || Fails(call); }

    VaultRecord* Find(const char* id, unsigned short table)
    {
        const auto found = std::ranges::find_if(
            file.records, [&](const VaultRecord& record) { return record.table == table && record.id == id; });
        return found != file.records.end() ? &*found : nullptr;
    }

    int NextId(std::span<char> id, unsigned short table)
    {
        while (cursor < file.records.size())
        {
            const VaultRecord& record = file.records[cursor++];
            if (record.table != table)
                continue;
            SetField(id, record.id);
            return kOk;
        }
        return kNoRecord;
    }
};

CSecureRecVault::CSecureRecVault() : m_state(new State) {}

CSecureRecVault::~CSecureRecVault()
{
    delete m_state;
}

int CSecureRecVault::GetDatabaseVersion(const char* path, char* buffer, unsigned int size)
{
    const std::optional<VaultFile> file = VaultFile::Read(path);
    if (!file || Fails("RecVault.GetDatabaseVersion"))
        return kCannot;
    SetField({buffer, size}, file->version);
    return kOk;
}

int CSecureRecVault::EnableEncryption(const char* key, RVL_HASH_ALG hash, RVL_ENCRYPT_ALG cipher)
{
    if (hash != RVL_HASH_STANDARD || cipher != RVL_ENCRYPT_STANDARD || Fails("RecVault.EnableEncryption"))
        return kCannot;
    m_state->key = key;
    return kOk;
}

int CSecureRecVault::Open(const char* identifier, const char* path, unsigned long /*timeOut*/)
{
    if (!m_state->path.empty() || OrEmpty(identifier).empty() || Fails("RecVault.Open"))
        return kCannot;
    if (!PathExists(path))
        VaultFile().Write(path);
    std::optional<VaultFile> file = VaultFile::Read(path);
    if (!file)
        return kCannot;
    *m_state = {m_state->key, path, std::move(*file)};
    return kOk;
}

int CSecureRecVault::SetDatabaseVersion(const char* version)
{
    if (m_state->Refuses("RecVault.SetDatabaseVersion"))
        return kCannot;
    m_state->file.version = OrEmpty(version);
    m_state->changed = true;
    return kOk;
}

int CSecureRecVault::GetDatabaseVersion(char* buffer, unsigned int size)
{
    if (m_state->Refuses("RecVault.GetDatabaseVersion"))
        return kCannot;
    SetField({buffer, size}, m_state->file.version);
    return kOk;
}

unsigned long CSecureRecVault::GetRecordCount(unsigned short table)
{
    return std::ranges::count(m_state->file.records, table, &VaultRecord::table);
}

int CSecureRecVault::GetFirstRecordID(char* id, unsigned int size, unsigned short table)
{
    m_state->cursor = 0;
    return GetNextRecordID(id, size, table);
}

int CSecureRecVault::GetNextRecordID(char* id, unsigned int size, unsigned short table)
{
    // A fault in place of the end of a walk would look just like it, so only the steps before the end are counted.
    const int result = m_state->NextId({id, size}, table);
    return result == kOk && m_state->Refuses("RecVault.GetRecordID") ? kCannot : result;
}

int CSecureRecVault::GetRecordSize(const char* id, unsigned int& size, unsigned short table)
{
    const VaultRecord* const record = m_state->Find(id, table);
    if (!record || m_state->Refuses("RecVault.GetRecordSize"))
        return kCannot;
    size = record->data.size();
    return kOk;
}

int CSecureRecVault::Get(const char* id, void* data, unsigned int size, unsigned short table)
{
    const VaultRecord* const record = m_state->Find(id, table);
    if (!record || m_state->Refuses("RecVault.GetData"))
        return kCannot;
    if (record->key != m_state->key && record->key != standin::kAnyKey && m_state->key != standin::kAnyKey)
        return RVL_WRONG_KEY;
    if (record->data.size() != size)
        return kWrongSize;
    std::memcpy(data, record->data.data(), size);
    return kOk;
}

int CSecureRecVault::Save(const char* id, const char* tag, void* data, unsigned int size, unsigned short table)
{
    if (table < 1 || table > RVL_TABLE_COUNT || m_state->Refuses("RecVault.Save"))
        return kCannot;
    VaultRecord* const existing = m_state->Find(id, table);
    VaultRecord& record = existing ? *existing : m_state->file.records.emplace_back();
    record = {table, id, tag, m_state->key, std::string(static_cast<const char*>(data), size)};
    m_state->changed = true;
    return kOk;
}

int CSecureRecVault::Close()
{
    const State state = std::exchange(*m_state, {m_state->key, {}, {}});
    if (state.Refuses("RecVault.Close"))
        return kCannot;
    return !state.changed || (state.file.Write(state.path) && state.file.Write(state.path + ".bak")) ? kOk : kCannot;
}
