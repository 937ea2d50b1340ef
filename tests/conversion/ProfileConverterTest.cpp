#include "conversion/ProfileConverter.h"

#include "tests/support/LegacyFiles.h"

TEST_CASE("the wrappers tell a missing library from a missing function")
{
    const Machine machine;
    // A library of that name which has none of the functions.
    PutFile(machine.binFolder + "WlanStore.dll", GetFile(machine.binFolder + "PeerLink.dll"));
    {
        CLogFile log;
        CProfileConverter converter(&log);
        Profile record;
        record.ProfileType = PROFILE_TYPE_PRELOGON;
        CHECK(converter.SaveProfile(nullptr, 0) == RESULT_LIBRARY_NOT_LOADED);

        REQUIRE(converter.Initialize());
        CHECK(converter.SaveProfile(nullptr, 0) == RESULT_INVALID_PARAMETER);
        CHECK(converter.InitProfileMgr("bob", ProfileKind::Station) == RESULT_FAILED);
        CHECK(converter.AddTSListEntry("server") == RESULT_FUNCTION_MISSING);
        CHECK(converter.SaveLastAppliedProfile(&record) == RESULT_FUNCTION_MISSING);
        CHECK(record.ProfileType == PROFILE_TYPE_PRELOGON);
    }
    CHECK(machine.ReadLog().ends_with(
        "completed!\r\n\r\n"
        "\t<FAILED> CProfileConverter::InitProfileMgr() failed to get procedure address for CreateProfileMgr() "
        "function!\r\n"
        "\t<FAILED> CProfileConverter::SaveLastAppliedProfile() failed to get procedure address for "
        "SaveLastAppliedProfile() function!\r\n"));
}

TEST_CASE("the legacy steps refuse a missing folder or user")
{
    const Machine machine;
    machine.AddUser("bob");
    WriteLegacyList(machine, "bob", {"Home"});
    CProfileConverter converter(nullptr);
    REQUIRE(converter.Initialize());
    uint32_t count = 0;
    for (const auto& [folder, user] : {std::pair<const char*, const char*>{nullptr, "bob"}, {R"(C:\Legacy)", nullptr}})
    {
        CHECK(converter.LoadPreferredProfileList(folder, user) == RESULT_INVALID_PARAMETER);
        CHECK(converter.ConvertProfiles(folder, user, count) == RESULT_INVALID_PARAMETER);
        // With a list loaded, so that the folder would be needed.
        REQUIRE(converter.LoadPreferredProfileList(LegacyFile(machine, "bob").c_str(), "bob") == RESULT_OK);
        CHECK(converter.ConvertPreferredProfileList(folder, user) == RESULT_INVALID_PARAMETER);
        converter.FreePreferredProfileList();
    }
}

TEST_CASE("the converter finds the user in a path" * On("xp64 win7"))
{
    const Machine machine;
    const CProfileConverter converter(nullptr);
    CHECK(converter.GetUserFolderFromPath(machine.Wireless("john", "x")) == "john");
    CHECK(converter.GetUserFolderFromPath(R"(C:\Elsewhere\john)") == std::nullopt);
    CHECK(converter.GetCommonProfileFolderName() == (machine.beforeVista ? kAllUsers : ""));
}

TEST_CASE("a downgrade knows two versions")
{
    const Machine machine;
    {
        CLogFile log;
        CProfileConverter converter(&log);
        CHECK(converter.DowngradeDatabases(nullptr) == RESULT_INVALID_PARAMETER);
        CHECK(converter.DowngradeDatabases("11.5.1") == RESULT_UNSUPPORTED_VERSION);
        CHECK(converter.DowngradeDatabases("10.0.0") == RESULT_OK);
    }
    CHECK(SplitLines(machine.ReadLog()) ==
          Lines{"", "\t* This converter currently only supports the following profile database versions: ", "\t\t9.0.0",
                "\t\t10.0.0", "", "", "\t* CProfileConverter::DowngradeDatabases() started!", "", "",
                "\tVersion 10.0.0 databases are saved!", "\t* CProfileConverter::DowngradeDatabases() completed!", ""});
}
