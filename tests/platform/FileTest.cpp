/*
 * Proves that a file operation does what was asked or leaves things as they were, for locked
 * files, overlong paths, planted links, names that the code page cannot hold and overfull folders.
 * The cases lay out files with the support helpers, call the platform functions and then look at
 * the disk again, so that leftovers and harm to other files show up beside the return values.
 * SecurityOf and SetSecurity serve the access list case alone.
 */
#include "platform/Ini.h"
#include "tests/support/Machine.h"

#include <sddl.h>

TEST_CASE("a file is replaced whole or not at all")
{
    const std::string folder = R"(C:\Data)";
    const std::string path = JoinPath(folder, "a.ini");
    PutFile(path, "[s]\r\nold=1\r\n");

    {
        const UniqueHandle lock = LockFile(path);
        CHECK_FALSE(WriteWholeFile(path, "new"));
        CHECK(IniReader(path).IsUnreadable());
        // Changing one value means keeping the others. A locked file taken for an empty one would
        // lose old=1 here.
        CHECK_FALSE(WriteIniValue(path, "s", "new", "2"));
    }
    // The writer is a temporary that ends with this statement without a commit, so its value must
    // not reach the file.
    IniWriter(path, IniWriter::Start::Empty).Write("s", "never", "committed");
    CHECK(GetFile(path) == "[s]\r\nold=1\r\n");
    CHECK(NamesIn(folder) == Lines{"a.ini"});

    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // A leftover under the temporary name must neither block the next write nor survive it. The
    // read-only attribute must not block it either.
    PutFile(path + ".pfm~", "left by a run that was killed");
    CHECK(WriteIniValue(path, "s", "empty", ""));
    CHECK(NamesIn(folder) == Lines{"a.ini"});
    const IniReader ini(path);
    CHECK(ini.ReadInt("s", "old") == 1);
    // A key with an empty value is found as empty text; a key that is missing gives nullopt.
    // Callers can tell the two apart.
    CHECK(ini.FindText("s", "empty", 2) == "");
    CHECK(ini.FindText("s", "never", 2) == std::nullopt);
}

TEST_CASE("a path that does not fit is refused")
{
    const std::string folder = R"(C:\Data\)" + std::string(200, 'd');
    // The folder has 208 characters, so 50 are added after the backslash: 208 + 1 + 50 = 259, the
    // most that fits MAX_PATH with its terminating null. One more x is too long.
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
    // The lowercase spelling names the same folder to Windows, so a check that compares case would
    // miss that link.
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
        // GetFile does follow the link, so this reads the victim's own file and shows that its
        // content was left alone.
        CHECK(GetFile(file) == "precious");
    }

    // Below a profile folder every link is refused, one above it is Windows' own.
    const Machine machine;
    PutFile(R"(C:\Redirected\Orvik\Wireless\file)", "someone else's");
    // Here the link is the AppData folder itself, not something inside it, and reading and listing
    // are refused as well as writing.
    MakeJunction(machine.AppData("bob"), R"(C:\Redirected)");
    CHECK_FALSE(MayChangeFolder(machine.AppData("bob")));
    CHECK_FALSE(CreateFolderPath(machine.Wireless("bob", "Settings")));
    CHECK(ReadWholeFile(machine.Wireless("bob", "file")) == std::nullopt);
    CHECK(ListFolder(machine.AppData("bob")).error == ERROR_ACCESS_DENIED);

    const std::string alias = JoinPath(machine.profilesFolder, "Alias");
    // This link stands in the place of a whole profile folder, and folders may be created through
    // it.
    MakeJunction(alias, JoinPath(machine.profilesFolder, "Aliased"));
    const std::string settings = JoinPath(alias, R"(Data\Orvik\Wireless\Settings)");
    CHECK(CreateFolderPath(settings));
    // The path down to the settings folder is unchanged; what gets it refused is a link lying
    // inside it.
    MakeJunction(JoinPath(settings, "inner"), victim);
    CHECK_FALSE(MayChangeFolder(settings));

    const std::string secondName = JoinPath(settings, "Settings.ini");
    // A hard link is a second name for the same file and no reparse point, so looking for
    // junctions along the path would not reveal it.
    REQUIRE(CreateHardLinkA(secondName.c_str(), JoinPath(victim, "file").c_str(), nullptr));
    CHECK(ReadWholeFile(secondName) == std::nullopt);
}

TEST_CASE("a name is used only as it is on disk" * On("win7 win7-ja"))
{
    const std::string folder = R"(C:\Data\Names)";
    // The target of the look-alike names: read with real backslashes, ..\..\Victim\file leads from
    // C:\Data\Names to this file.
    PutFile(R"(C:\Victim\file)", "precious");
    // Fullwidth and other look-alikes of a backslash, a letter that the code pages lack, a name that Windows would
    // cut at its trailing dot, and names of devices.
    const std::wstring planted[] = {L"..\uFF3C..\uFF3CVictim\uFF3Cfile",
                                    L"..\u00A5..\u00A5Victim\u00A5file",
                                    L"..\u2216..\u2216Victim\u2216file",
                                    L"\u0141ukasz",
                                    L"file.",
                                    L"nul.xml",
                                    L"COM1.profile"};
    PutFile(JoinPath(folder, "plain"), "x");
    for (const std::wstring& name : planted)
    {
        const std::wstring path = LR"(\\?\C:\Data\Names\)" + name;
        REQUIRE(UniqueHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
    }

    const FolderListing listing = ListFolder(folder);
    CHECK(listing.Complete());
    for (const FolderEntry& entry : listing.entries)
    {
        CAPTURE(entry.name);
        // FindChar is used because in code page 932 the byte of a backslash can also be the second
        // half of a character.
        CHECK(FindChar(entry.name, '\\') == std::string::npos);
        CHECK(PathExists(JoinPath(folder, entry.name)));
    }
    // "." and "..", then "plain", then the planted names. How they divide between the two lists
    // may differ by code page, but none may vanish.
    CHECK(listing.entries.size() + listing.unnamed.size() == 2 + 1 + std::size(planted));
    for (const wchar_t* unjoinable : {L"file.", L"nul.xml", L"COM1.profile"})
        CHECK(
            std::ranges::any_of(listing.unnamed, [&](const UnnamedEntry& entry) { return entry.name == unjoinable; }));
    CHECK(std::ranges::any_of(listing.unnamed,
                              [](const UnnamedEntry& entry) { return entry.Shown() == "<U+0141>ukasz"; }));

    // Removal succeeds although the unnamed entries stay behind, and these then keep the folder
    // from being removed.
    CHECK(RemoveFiles(folder, "*"));
    CHECK_FALSE(RemoveEmptyFolder(folder));
    CHECK(NamesIn(folder).size() == listing.unnamed.size());
    CHECK(GetFile(R"(C:\Victim\file)") == "precious");
}

TEST_CASE("a trail byte is not a backslash" * On("win7-ja"))
{
    REQUIRE(GetACP() == 932);
    // One character in code page 932 whose second byte, 0x5C, is also the code of a backslash. A
    // search byte by byte would split the path inside it.
    const std::string name = "\x95\x5C";
    CHECK(JoinPath("C:\\" + name, "x") == "C:\\" + name + "\\x");
    CHECK(LeafName("C:\\" + name) == name);
    CHECK(ParentPath("C:\\a\\" + name + "b") == "C:\\a");
    // Two different characters whose second bytes are the letters A and a. Folding case byte by
    // byte would make them equal.
    CHECK_FALSE(EqualsIgnoreCase("\x83\x41", "\x83\x61"));
}

namespace
{

std::string SecurityOf(const std::string& path)
{
    constexpr SECURITY_INFORMATION kParts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    // The first call only asks for the size; the second fills the buffer.
    GetFileSecurityA(path.c_str(), kParts, nullptr, 0, &size);
    std::vector<BYTE> descriptor(size);
    REQUIRE(GetFileSecurityA(path.c_str(), kParts, descriptor.data(), size, &size));
    char* text = nullptr;
    REQUIRE(ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor.data(), SDDL_REVISION_1, kParts, &text,
                                                                 nullptr));
    // Windows allocates the text and leaves it to the caller to free. The returned string is
    // copied from it before this owner releases it.
    const UniqueLocalText owned(text);
    return text;
}

void SetSecurity(const std::string& path, const char* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    REQUIRE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr));
    const UniqueLocalText owned(static_cast<char*>(descriptor));
    REQUIRE(SetFileSecurityA(path.c_str(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, descriptor));
}

} // namespace

TEST_CASE("a replaced file keeps its owner and its access list")
{
    const std::string folder = R"(C:\Data\Secured)";
    const std::string locked = JoinPath(folder, "locked.ini"), fresh = JoinPath(folder, "fresh.ini");
    PutFile(locked, "old");
    SetSecurity(folder, "O:BAD:(A;OICI;FA;;;WD)");
    // P shuts out entries inherited from the folder, which grants everyone full access. Only the
    // system and the administrators are let in, so a replacement that took the folder's list would
    // show.
    SetSecurity(locked, "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)");
    const std::string before = SecurityOf(locked);

    CHECK(WriteWholeFile(locked, "new"));
    CHECK(GetFile(locked) == "new");
    CHECK(SecurityOf(locked) == before);
    CHECK(WriteWholeFile(fresh, "new"));
    // A new file takes its access from the folder, which proves that the match above is no
    // coincidence.
    CHECK(SecurityOf(fresh) != before);
}

TEST_CASE("a folder of more entries than any real one is not listed")
{
    const std::string folder = R"(C:\Data\Full)";
    FillFolder(folder, kMostFolderEntries - 1);
    // With "." and "..", the folder holds one entry more than a listing takes.
    const FolderListing listing = ListFolder(folder);
    CHECK_FALSE(listing.Started());
    CHECK_FALSE(listing.Complete());
    CHECK(listing.error == kErrorTooManyEntries);
    // Nothing is deleted when the listing fails, not even the entries that would have fitted.
    CHECK_FALSE(RemoveFiles(folder, "*"));
    CHECK(PathExists(JoinPath(folder, "file000001")));
}
