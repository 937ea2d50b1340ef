/*
 * Checks where a user's folders are looked for, how identities are kept in the registry records,
 * and how folder trees are made and deleted. The first case changes the registry and a feature bit
 * step by step under one CStorageFolders object, so its expectations rest on the steps before them
 * and their order matters.
 */
#include "frame/StorageFolders.h"
#include "platform/Registry.h"

#include "tests/support/Machine.h"

TEST_CASE("a user's folder comes from the record or the running account" * On("xp64 win7"))
{
    const Machine machine;
    const std::string own = machine.Wireless(kRunningUser, "");
    const std::string record = std::string(kFoldersKey) + R"(CORP\bob)";
    CStorageFolders bob("bob", "CORP");

    CHECK(bob.GetItProfileDbFile() == machine.Wireless(kAllUsers, R"(WLANProfiles\ITProfil.enc)"));
    CHECK(bob.GetUserPath() == own);
    CHECK(CStorageFolders("bob").GetUserProfileDbFile() == "");
    // The object is older than this value, so the record has to be read at the time of the call.
    PutRegistry(record, "Path", R"(D:\Data\)");
    CHECK(bob.GetUserSettingsFile() == R"(D:\Data\Settings\Settings.ini)");

    CHECK(CStorageFolders().GetUserPath() == own);
    CHECK(PathExists(own));
    CHECK(GetRegistryText(kFoldersKey + RunningAccountName(), "Path") == own);

    machine.SetFeatureBit(15);
    // The feature bit outranks the record, which still names D:\Data. Once the bin folder's value
    // is gone, the answer is the running account's folder, not the record's.
    CHECK(bob.GetUserPath() == machine.binFolder + '\\');
    RemoveRegistryValue(kProductKey, kZelvanBinDirValue);
    CHECK(bob.GetUserPath() == own);

    // The running user's own name must play no part in it, nor where the running account keeps its folders.
    CHECK(bob.GetUserWirelessFolder() == machine.Wireless("bob", ""));
    // A name of 240 characters leaves too little of MAX_PATH, which is 260, for the folders around
    // it. The answer is empty, not a shortened path.
    CHECK(CStorageFolders(std::string(240, 'b').c_str()).GetUserWirelessFolder() == "");
    const std::string ownProfile = JoinPath(machine.profilesFolder, kRunningUser);
    const std::string appDataLeaf = machine.AppData(kRunningUser).substr(ownProfile.size());
    // One folder lies outside the profiles folder and the other carries a suffix, so swapping user
    // names in the running account's path would not lead to bob's.
    for (const std::string& ownFolder :
         {std::string(R"(C:\windows\system32\config\systemprofile)"), ownProfile + "." + kRunningUser})
    {
        CAPTURE(ownFolder);
        REQUIRE(RegistryKey::Create(HKEY_CURRENT_USER,
                                    R"(Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders)")
                    .Write("AppData", REG_EXPAND_SZ, ownFolder + appDataLeaf + '\0'));
        CHECK(bob.GetUserWirelessFolder() == machine.Wireless("bob", ""));
    }
}

TEST_CASE("cached identities are kept in the folder records")
{
    const Machine machine;
    const CStorageFolders bob("bob", "CORP");
    std::string value;
    // SetInfo does not create a missing record; it succeeds below once the record is there.
    CHECK_FALSE(bob.SetInfo("secret"));
    CHECK_FALSE(bob.GetMachineInfo(value));

    PutRegistry(std::string(kFoldersKey) + R"(CORP\bob)", "Path", "x");
    CHECK(bob.SetInfo("secret"));
    CHECK((bob.GetInfo(value) && value == "secret"));
    CHECK(bob.SetInfo(std::string(1024, 'x')));
    CHECK_FALSE(bob.GetInfo(value));

    CHECK(CStorageFolders("PC2").SetMachineInfo("second"));
    CHECK(CStorageFolders("PC1").SetMachineInfo("first"));
    // PC1 is found although PC2 was written first, so the answer does not follow the order of
    // writing.
    CHECK((bob.GetMachineInfo(value) && value == "first"));
}

TEST_CASE("folder chains are created and trees deleted without following links")
{
    CHECK(CreateFolderChain(R"(C:\Tree\a\b\file)"));
    CHECK(NamesIn(R"(C:\Tree\a)") == Lines{"b"});
    CHECK(NamesIn(R"(C:\Tree\a\b)").empty());
    PutFile(R"(C:\Tree\a\b\file)", "x");
    // The trailing backslash makes "file" a folder to be created, but a file already has that
    // name. Without the backslash, the last part is left out of the chain.
    CHECK_FALSE(CreateFolderChain(R"(C:\Tree\a\b\file\)"));

    PutFile(R"(C:\Victim\file)", "x");
    MakeJunction(R"(C:\Tree\link)", R"(C:\Victim)");
    DeleteFolderTree(R"(C:\Tree)", true);
    // The link itself stays, and with it the root that holds it, while the ordinary folders beside
    // it are gone.
    CHECK(NamesIn(R"(C:\Tree)") == Lines{"link"});
    CHECK(NamesIn(R"(C:\Victim)") == Lines{"file"});
}
