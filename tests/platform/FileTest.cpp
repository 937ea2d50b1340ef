#include "platform/Ini.h"
#include "tests/support/Machine.h"

TEST_CASE("a file is replaced whole or not at all")
{
    const std::string folder = R"(C:\Data)";
    const std::string path = JoinPath(folder, "a.ini");
    PutFile(path, "[s]\r\nold=1\r\n");

    {
        const UniqueHandle lock = LockFile(path);
        CHECK_FALSE(WriteWholeFile(path, "new"));
        CHECK(IniReader(path).IsUnreadable());
        CHECK_FALSE(WriteIniValue(path, "s", "new", "2"));
    }
    IniWriter(path, IniWriter::Start::Empty).Write("s", "never", "committed");
    CHECK(GetFile(path) == "[s]\r\nold=1\r\n");
    CHECK(NamesIn(folder) == Lines{"a.ini"});

    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    PutFile(path + ".pfm~", "left by a run that was killed");
    CHECK(WriteIniValue(path, "s", "empty", ""));
    CHECK(NamesIn(folder) == Lines{"a.ini"});
    const IniReader ini(path);
    CHECK(ini.ReadInt("s", "old") == 1);
    CHECK(ini.FindText("s", "empty", 2) == "");
    CHECK(ini.FindText("s", "never", 2) == std::nullopt);
}

TEST_CASE("a path that does not fit is refused")
{
    const std::string folder = R"(C:\Data\)" + std::string(200, 'd');
    const std::string longest = JoinPath(folder, std::string(MAX_PATH - 2 - folder.size(), 'f'));
    REQUIRE(CreateFolderPath(folder));
    CHECK(MayChange(longest));
    CHECK_FALSE(WriteWholeFile(longest + 'x', "x"));
    CHECK_FALSE(CreateFolderPath(longest + 'x'));
    CHECK_FALSE(WriteWholeFile(JoinPath("", "relative"), "x"));
    CHECK(NamesIn(folder).empty());
}

TEST_CASE("nothing changes through a planted link" * On("xp64 win7"))
{
    const std::string victim = R"(C:\Victim)";
    for (const char* planted : {"Orvik", R"(orvik\Wireless\Settings)", "WLANProfiles.sav"})
    {
        CAPTURE(planted);
        const Machine machine;
        const std::string link = JoinPath(machine.AppData("bob"), planted);
        const std::string file = JoinPath(link, "file");
        PutFile(JoinPath(victim, "file"), "precious");
        MakeJunction(link, victim);

        CHECK_FALSE(MayChangeFolder(link));
        CHECK_FALSE(WriteWholeFile(file, "x"));
        CHECK_FALSE(RemoveFile(file));
        CHECK_FALSE(RenamePath(file, R"(C:\Stolen)"));
        CHECK_FALSE(CreateFolderPath(JoinPath(link, "a", "b")));
        CHECK(NamesIn(victim) == Lines{"file"});
        CHECK(GetFile(file) == "precious");
    }

    // A link higher up is Windows' own.
    const Machine machine;
    MakeJunction(machine.AppData("bob"), R"(C:\Redirected)");
    CHECK(CreateFolderPath(machine.Wireless("bob", "Settings")));
    MakeJunction(machine.Wireless("bob", R"(Settings\inner)"), victim);
    CHECK_FALSE(MayChangeFolder(machine.Wireless("bob", "Settings")));

    const std::string secondName = machine.Wireless("bob", "Settings.ini");
    REQUIRE(CreateHardLinkA(secondName.c_str(), JoinPath(victim, "file").c_str(), nullptr));
    CHECK(ReadWholeFile(secondName) == std::nullopt);
}

TEST_CASE("a trail byte is not a backslash" * On("win7-ja"))
{
    REQUIRE(GetACP() == 932);
    const std::string name = "\x95\x5C";
    CHECK(JoinPath("C:\\" + name, "x") == "C:\\" + name + "\\x");
    CHECK(LeafName("C:\\" + name) == name);
    CHECK(ParentPath("C:\\a\\" + name + "b") == "C:\\a");
    CHECK_FALSE(EqualsIgnoreCase("\x83\x41", "\x83\x61"));
}
