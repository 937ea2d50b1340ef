// CProfileConverter: whether the secure databases need converting. The administrator's stands for all of them.
#include "conversion/ProfileConverter.h"

#include "frame/StorageFolders.h"

namespace
{

std::optional<std::string> ProbeVersion(CLogFile* log)
{
    std::optional<std::string> version = ReadDbVersion(CStorageFolders().GetItProfileDbFile());
    if (!version)
        Log(log, "\tCProfileConverter::ConvertDbEncryptionKey(). Unable to retrieve db version. No conversion.");
    return version;
}

void LogNothingToDo(CLogFile* log)
{
    Log(log, "\tCProfileConverter::ConvertDbEncryptionKey(). No DB conversion.");
}

} // namespace

void CProfileConverter::ConvertDbEncryptionKey(DB_KEY_KIND target)
{
    if (target == DB_KEY_KIND::Machine)
    {
        Log(m_pLog, "\tCProfileConverter::ConvertDbEncryptionKey(). Convertig DB encryption to MB Serial num.");
        CChangeDbKey(m_pLog).ConvertAllProfileDbs(DB_KEY_KIND::PerUser, target, DbLayout::Unchanged);
        return;
    }

    const std::optional<std::string> version = target == DB_KEY_KIND::PerUser ? ProbeVersion(m_pLog) : std::nullopt;
    if (!version)
        return;
    if (!version->empty())
        return LogNothingToDo(m_pLog);
    Log(m_pLog, "\tCProfileConverter::ConvertDbEncryptionKey(). Convertig DB encryption to User SID num.");
    CChangeDbKey(m_pLog).ConvertAllProfileDbs(DB_KEY_KIND::Machine, target, DbLayout::Unchanged);
}

void CProfileConverter::ConvertProfileDBToOrFrom12(DB_KEY_KIND kind, DbLayout layout)
{
    const std::optional<std::string> version = ProbeVersion(m_pLog);
    if (!version)
        return;
    if (layout == DbLayout::V120 && version == kDbVersion120)
        return LogNothingToDo(m_pLog);
    Log(m_pLog, "\tCProfileConverter::ConvertProfileDBToOrFrom12(). Convertig DB profiles to ver 12.");
    CChangeDbKey(m_pLog).ConvertAllProfileDbs(kind, kind, layout);
}
