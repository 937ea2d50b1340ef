// Export files, and imports through plug-ins.
#include "frame/FixedValues.h"
#include "frame/HexText.h"
#include "tests/store/StoreFixture.h"

#include <cstring>

namespace
{

constexpr char kImportFile[] = R"(C:\Stores\Import.rec)";
constexpr char kTempFolder[] = R"(C:\Stores\Temp)";
constexpr char kImporterFolder[] = R"(C:\Program Files\Orvik\Wireless\ProfileImporters)";

struct Exported
{
    uint32_t format, textLength, checksum;
    std::string body;
};

// By offsets, as the profile manager library does it.
Exported ReadExport()
{
    const std::string file = GetFile(kExportFile);
    const auto number = [&](size_t offset) {
        uint32_t value;
        std::memcpy(&value, &file.at(offset), sizeof(value));
        return value;
    };
    const std::string blockPhrase = BinaryToHexString(AsBytes(file).subspan(520, 20));
    const std::string phrase = CCapiEncrypter(blockPhrase).DecryptToNewBuffer(file.substr(4, 41));
    CHECK((FieldText(phrase).size() == 40 && IsHexText(FieldText(phrase))));
    CHECK(file.substr(45, 471) + file.substr(540, 4) == std::string(475, '\0'));
    return {number(0), number(516), number(544),
            CCapiEncrypter(FieldText(phrase)).DecryptToNewBuffer(file.substr(548))};
}

// The libraries deciphered beside the plug-ins, and then whatever the environment's temporary folder holds: the
// user who started the installer may own that folder, so it is never used.
Lines Deciphered()
{
    Lines names;
    for (const std::string& name : NamesIn(kImporterFolder))
    {
        if (name.ends_with(".dll"))
            names.push_back(name);
    }
    const Lines inTemp = NamesIn(kTempFolder);
    names.insert(names.end(), inTemp.begin(), inTemp.end());
    return names;
}

struct PluginMachine : StoreMachine
{
    PluginMachine()
    {
        REQUIRE(CreateFolderPath(kTempFolder));
        SetEnvironmentVariableA("TMP", kTempFolder);
    }

    void Install(std::string_view dll) const
    {
        PutFile(pluginFile, CCapiEncrypter(ReadSetting(Setting::ImporterPassPhrase)).EncryptToNewBuffer(dll));
    }

    const std::string pluginFile = JoinPath(kImporterFolder, "Sample.epi");
    const std::string sample = GetFile(BuildPath(R"(tests\SamplePlugin.dll)"));
};

void PutImport(const Profile& record)
{
    PutFile(kImportFile, {reinterpret_cast<const char*>(&record), sizeof(record)});
}

void CheckImports(const auto& store, auto importWithPassword)
{
    Profile record = NamedProfile("Home");
    record.Dot1xEnabled = 1;
    CHECK(store->ImportProfileFile(R"(C:\Missing.rec)", false) == RESULT_FILE_MISSING);
    PutFile(kImportFile, "another format");
    CHECK(store->ImportProfileFile(kImportFile, false) == RESULT_FAILED);
    PutImport(record);
    CHECK(store->ImportProfileFile(kImportFile, false) == RESULT_OK);
    record.Dot1xChallengeType = 2;
    CHECK(Stored(store, "Home") == record);
    CHECK(store->ImportProfileFile(kImportFile, false) == RESULT_PROFILE_EXISTS);

    Profile unstorable = record;
    SetField(unstorable.Ssid, "\x01");
    PutImport(unstorable);
    CHECK(store->ImportProfileFile(kImportFile, true) == RESULT_FAILED);
    CHECK(Stored(store, "Home") == record);

    Profile out;
    SetField(record.Password, "secret");
    PutImport(record);
    CHECK(importWithPassword("secret", &out, true) == RESULT_FAILED);
    CHECK(store->ImportFromExistingFile(kImportFile) == RESULT_IMPORT_HAS_PASSWORD);
    CHECK(store->ImportProfileFile(kUserDb, true) == RESULT_NOT_FOUND);
    CHECK(importWithPassword("Secret", &out, true) == RESULT_FAILED);
    CHECK(importWithPassword("secret", &out, false) == RESULT_PROFILE_EXISTS);
    CHECK(importWithPassword("secret", &out, true) == RESULT_OK);
    CHECK(out == record);
    CHECK(Stored(store, "Home") == record);

    record.Importable = 0;
    PutImport(record);
    CHECK(store->ImportProfileFile(kImportFile, true) == RESULT_NOT_IMPORTABLE);
    CHECK(Deciphered().size() == 1);
    CHECK(NamesIn(kTempFolder) == Lines{});
}

} // namespace

TEST_CASE("store: an export file decodes from its header alone")
{
    const StoreMachine machine;
    const std::string text(1500, '\xFF');
    CHECK(CITProfileMgr::WriteLegacyExportFile(kExportFile, text) == RESULT_OK);
    const Exported alone = ReadExport();
    CHECK((alone.format == 90 && alone.textLength == 1500 && alone.checksum == 0xFFFFFC00 && alone.body == text));

    CHECK(CITProfileMgr::WriteExportFile(kExportFile, "text") == RESULT_OK);
    const Exported wrapped = ReadExport();
    CHECK((wrapped.format == 100 && wrapped.textLength == 4 && wrapped.checksum == 0));
    CHECK(wrapped.body == R"(<?xml version="1.0"?><ExportedProfiles>text</ExportedProfiles>)");
    CHECK(CITProfileMgr::WriteExportFile(R"(C:\Nowhere\Export.bin)", "text") == RESULT_FAILED);
    // An export that cannot be written whole leaves nothing of itself, whatever is in its way.
    const std::string other = R"(C:\Stores\Other.bin)";
    for (const std::string& obstacle : {other + ".pfm~", other})
    {
        PutFile(obstacle, "in the way");
        const Lines before = NamesIn(ParentPath(other));
        {
            const UniqueHandle lock = LockFile(obstacle);
            CHECK(CITProfileMgr::WriteLegacyExportFile(other.c_str(), "text") == RESULT_FAILED);
        }
        CHECK(NamesIn(ParentPath(other)) == before);
        CHECK(GetFile(obstacle) == "in the way");
        RemoveFile(obstacle);
    }

    const auto store = OpenAdminStore();
    REQUIRE(Save(store, NamedProfile("Home")) == RESULT_OK);
    const std::string wrappedFile = GetFile(kExportFile);
    CHECK(store->ExportDatabase(kExportFile) == RESULT_OK);
    CHECK(ReadExport().body.find("<Name>Home</Name>") != std::string::npos);
    const std::string good = GetFile(kExportFile);

    REQUIRE(Save(store, NamedProfile("Work")) == RESULT_OK);
    const std::string database = GetFile(kAdminDb);
    for (const std::string& bad : {good.substr(0, 547), good.substr(0, 900), 'X' + good.substr(1), wrappedFile})
    {
        PutFile(kImportFile, bad);
        CHECK(store->ImportExportedDatabase(kImportFile) == RESULT_FAILED);
        CHECK(GetFile(kAdminDb) == database);
    }
    {
        const UniqueHandle lock = LockFile(kExportFile);
        CHECK(Failed(store->ImportExportedDatabase(kExportFile)));
    }
    CHECK(store->ImportExportedDatabase(R"(C:\Missing.bin)") == RESULT_FILE_MISSING);
    CHECK(store->ImportExportedDatabase(kExportFile) == RESULT_OK);
    CHECK(ProfileNames(*OpenAdminStore()) == Lines{"Home"});
}

TEST_CASE("store: an exported profile has no credentials")
{
    const StoreMachine machine;
    const auto check = [](const auto& store, uint32_t method, uint32_t format, const char* userName) {
        Profile expected = NamedProfile("Home");
        expected.Dot1xAlgorithm = method;
        Profile saved = expected;
        SetField(expected.Dot1xUsername, userName);
        SetField(saved.Dot1xUsername, "alice");
        SetField(saved.Dot1xPassword, "<secret>");
        saved.Dot1xClientCert[0] = saved.Dot1xClientCertLength = 1;
        REQUIRE(Save(store, saved) == RESULT_OK);
        REQUIRE(store->ExportProfile("Home", kExportFile) == RESULT_OK);

        const Exported exported = ReadExport();
        Profile parsed;
        CProfileXml().ParseExportedProfile(exported.body, parsed);
        CHECK(exported.format == format);
        CHECK(parsed == expected);
    };
    check(OpenUserStore(), DOT1X_OUTER_A, 90, "");
    check(OpenUserStore(), DOT1X_TUNNELLED_A, 90, "alice");
    check(OpenAdminStore(), DOT1X_TUNNELLED_A, 100, "");
}

TEST_CASE("store: both managers import through a plug-in")
{
    const PluginMachine machine;
    machine.Install(machine.sample);
    {
        const auto store = OpenUserStore();
        CheckImports(store, [&](auto... arguments) { return store->ImportProfileChecked(kImportFile, arguments...); });

        Profile out;
        PutImport(NamedProfile("HOME"));
        REQUIRE(store->ImportWithImporters(kImportFile) == RESULT_OK);
        CHECK(store->ImportAndGetProfile(kImportFile, &out, true, true) == RESULT_OK);
        CHECK((FieldText(out.Name) == "Home" && FieldText(out.Ssid) == "HOME"));
    }
    {
        const auto store = OpenAdminStore();
        CheckImports(
            store, [&](auto... arguments) { return store->ImportProfileFileWithPassword(kImportFile, arguments...); });
    }
    CHECK(Deciphered() == Lines{});
}

TEST_CASE("store: a plug-in that does not load leaves nothing behind")
{
    const PluginMachine machine;
    Tracer tracer;
    const auto failedImport = [&] {
        Profile record;
        CProfileImporter importer(&tracer);
        CHECK(importer.ImportProfile(kImportFile, &record) == CProfileImporter::kNotImported);
        CHECK(Deciphered() == Lines{});
        return tracer.Take();
    };
    const std::string none = "80043A99|There are no profile importers exist!";
    PutImport(NamedProfile("Home"));
    CHECK(failedImport() == Lines{none});

    machine.Install("no library");
    CHECK(failedImport() == Lines{"80043A9A|Unable to load and link to importer DLL:  " + machine.pluginFile});

    std::string withoutVerify = machine.sample;
    withoutVerify.at(withoutVerify.find("Verify")) = 'W';
    machine.Install(withoutVerify);
    CHECK(failedImport() == Lines{"80043A9B|Unable to procedure address for function named  Verify"});

    machine.Install(machine.sample);
    {
        const UniqueHandle lock = LockFile(machine.pluginFile);
        CHECK(failedImport() == Lines{});
    }
    {
        // The temporary DLL's name is random, so what writes it is given a file with a second name.
        const std::string dll = JoinPath(kTempFolder, "Sample.dll");
        const std::string victim = R"(C:\Victim\file)";
        PutFile(victim, "precious");
        REQUIRE(CreateHardLinkA(dll.c_str(), victim.c_str(), nullptr));
        CCapiEncrypter(ReadSetting(Setting::ImporterPassPhrase)).DecryptFile(machine.pluginFile, dll);
        CHECK(GetFile(dll) == machine.sample);
        CHECK(GetFile(victim) == "precious");
        RemoveFile(dll);
    }
    {
        CProfileImporter importer(nullptr);
        REQUIRE(importer.LoadImporters());
        CHECK(FieldText(importer.GetPlugins().at(0).Version) == "Sample format 1.0, with a tex");
        CHECK(FieldText(importer.GetPlugins().at(0).Extension) == ".rec");
    }
    REQUIRE(SetCurrentDirectoryA(machine.installFolder.c_str()));
    RemoveRegistryValue(kProductKey, kInstallDirValue);
    CHECK(failedImport() ==
          Lines{"80043A9C|Unable to get the location of profile importer DLL from the registry at  InstallDir", none});
}
