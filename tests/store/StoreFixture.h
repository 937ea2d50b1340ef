// The two managers over a database of the user Alice.
#pragma once

#include "store/ITProfileMgr.h"
#include "store/ProfileMgrPrivate.h"
#include "tests/support/XmlStore.h"

#include <memory>

constexpr char kUserDb[] = R"(C:\Stores\User.enc)";
constexpr char kAdminDb[] = R"(C:\Stores\Admin.enc)";
constexpr char kExportFile[] = R"(C:\Stores\Export.bin)";

// A machine with both databases, empty.
struct StoreMachine : Machine
{
    StoreMachine()
    {
        RemoveTree(ParentPath(kUserDb));
        REQUIRE(CreateFolderPath(ParentPath(kUserDb)));
        REQUIRE(CProfileXml::CreateInitialDb(kUserDb, "Alice"));
        REQUIRE(CITProfileXml::CreateInitialDatabase(kAdminDb, "Alice"));
    }
};

inline std::unique_ptr<CProfileMgrPrivate> UserManager(CEvTraceLogger* logger = nullptr)
{
    auto manager = std::make_unique<CProfileMgrPrivate>(logger, "Alice", nullptr);
    manager->SetDbFilePath(kUserDb);
    return manager;
}

inline std::unique_ptr<CProfileMgrPrivate> OpenUserStore(CEvTraceLogger* logger = nullptr)
{
    auto manager = UserManager(logger);
    REQUIRE(manager->Initialize() == RESULT_OK);
    return manager;
}

inline std::unique_ptr<CITProfileMgr> OpenAdminStore()
{
    auto manager = std::make_unique<CITProfileMgr>(nullptr, "Alice");
    REQUIRE(manager->OpenDatabase(kAdminDb) == RESULT_OK);
    return manager;
}

Result Save(const auto& manager, Profile record)
{
    return manager->SaveProfile(record.Name, &record);
}

Profile Stored(const auto& manager, const char* name)
{
    Profile record;
    if constexpr (requires { manager->GetProfileRecord(name, &record); })
        CHECK(manager->GetProfileRecord(name, &record) == RESULT_OK);
    else
        CHECK(manager->GetProfile(name, &record) == RESULT_OK);
    return record;
}

// Collects traces as "code|text".
struct Tracer : CEvTraceLogger
{
    Tracer() { REQUIRE(Register("T")); }

    // Those since the last call.
    Lines Take()
    {
        const Lines journal = ReadJournal("DiagLog");
        Lines traces;
        for (; m_taken < journal.size(); ++m_taken)
            traces.push_back(journal[m_taken].substr(std::size("T|65|") - 1));
        return traces;
    }

private:
    size_t m_taken = ReadJournal("DiagLog").size();
};
