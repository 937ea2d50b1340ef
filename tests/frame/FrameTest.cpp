/*
 * Pins basic services to exact results: the bytes of the log, the defaults of settings, the lines
 * traced, the answers for each Windows release and the stored layout of names and profiles. The
 * first three cases build a Machine, change its registry, files or library behaviour, call the
 * code and compare what was left behind. The last two work on plain values and need no machine.
 */
#include "frame/EvTraceLogger.h"
#include "frame/FixedValues.h"
#include "frame/HexText.h"
#include "frame/LogFile.h"
#include "frame/OsVersion.h"
#include "frame/ProfileRecord.h"
#include "tests/support/Machine.h"

#include <bit>

TEST_CASE("the log holds exactly the bytes written")
{
    const Machine machine;
    PutFile(machine.installFolder + "pfmorphr.log", "a longer log of an earlier run, which has to go");
    {
        CLogFile log;
        CHECK(log.WriteLine(""));
        CHECK_FALSE(log.WriteBlankLines(0));
        CHECK(log.WriteLine2("a", "b"));
        // The code goes into the log as its four raw bytes, lowest first, not as digits:
        // 0x80043298 becomes 98 32 04 80.
        CHECK(log.WriteLineWithCode("code ", 0x80043298));
        // With no error pending, LogLastError succeeds and adds nothing, so the expected text ends
        // with the line of the code.
        SetLastError(ERROR_SUCCESS);
        CHECK(log.LogLastError());
        CHECK_FALSE(OpenForReading(machine.installFolder + "pfmorphr.log"));
    }
    CHECK(machine.ReadLog() == "\r\nab\r\ncode \x98\x32\x04\x80\r\n");

    PutRegistry(kProductKey, kInstallDirValue, machine.installFolder + std::string(MAX_PATH, 'x'));
    CHECK_FALSE(CLogFile().WriteLine("nowhere"));
}

TEST_CASE("a setting of the wrong form gives its default")
{
    const Machine machine;
    const struct
    {
        Setting setting;
        const char* name;
        const char* good;
        // Near misses: a final G that is no hex digit, hyphens for underscores, 2^32 as the first
        // number beyond 32 bits, and a line break that would begin another key.
        const char* bad;
    } cases[] = {
        {Setting::UserDataKey, "UserDataKey", "000102030405060708090a0B0C0D0E0F", "000102030405060708090a0B0C0D0E0G"},
        {Setting::SecureDbIdentifier, "SecureDbIdentifier", "00000000_1111_2222_3333_444444444444",
         "00000000-1111-2222-3333-444444444444"},
        {Setting::FallbackVolumeSerial, "FallbackVolumeSerial", "4294967295", "4294967296"},
        {Setting::AkaRealmDomain, "AkaRealmDomain", "example.org", "example.org\r\nHideAlerts=1"},
    };
    for (const auto& [setting, name, good, bad] : cases)
    {
        // Read before anything is stored, since this is the value that the bad text must lead back
        // to.
        const std::string defaultValue = ReadSetting(setting);
        PutRegistry(kSettingsKey, name, good);
        CHECK(ReadSetting(setting) == good);
        PutRegistry(kSettingsKey, name, bad);
        CHECK(ReadSetting(setting) == defaultValue);
    }
    CHECK(VolumeSerialOrFallback(R"(C:\)") == kVolumeSerial);
    // FallbackVolumeSerial still holds the rejected 4294967296 from the loop, so this number comes
    // out while the setting is malformed.
    CHECK(VolumeSerialOrFallback(R"(Q:\)") == 1592637084);
}

TEST_CASE("traces reach the library only from a registered client")
{
    const Machine machine;
    const std::string tooLong(4096, 'x');
    CEvTraceLogger client;
    CHECK(client.Trace(1, "") == E_FAIL);
    CHECK(client.Trace(1, "lost") == S_OK);
    // Before registration the length goes unnoticed and the text is dropped with S_OK. The same
    // call fails once the client is registered.
    CHECK(client.TraceTwoStrings(1, tooLong.c_str(), "") == S_OK);
    {
        const Fault fault("throw");
        CHECK_FALSE(client.Register("never"));
    }

    const std::string name(300, 'n');
    CHECK(client.Register(name.c_str()));
    // A second registration succeeds but changes nothing: the journal still shows the first name,
    // cut to 255 characters.
    CHECK(client.Register("ignored"));
    CHECK(client.TraceTwoStrings(1, tooLong.c_str(), "") == E_FAIL);
    client.TraceTwoStrings(2, "a", "b");
    client.TraceStringNumber(3, "n", 4000000000);
    client.TraceKind64("t", 4);
    const std::string cut = name.substr(0, 255);
    CHECK(ReadJournal("DiagLog") ==
          Lines{cut + "|65|00000002|a b", cut + "|65|00000003|n 4000000000", cut + "|64|00000004|t"});

    for (const std::string value : {"0", "00"})
    {
        SetEnvironmentVariableA("TALVO_TRACE_PFMORPHRTESTS", value.c_str());
        CHECK(CTraceSwitch().enabled == (value != "0"));
    }
}

TEST_CASE("each Windows release passes its own tests and no others")
{
    constexpr DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
    constexpr DWORD kNt = VER_PLATFORM_WIN32_NT;
    const struct
    {
        // Windows 9x can pack its version into the high word of the build: 0x040A07CE is 4.10 with
        // build 0x07CE, or 1998. It has to be told from build 2222, hence 0x402 against 0x408.
        DWORD platform, major, minor, build;
        uint32_t flags;
    } releases[] = {
        {k9x, 4, 0, 950, 0x401},   {k9x, 4, 10, 0x040A07CE, 0x402}, {k9x, 4, 10, 2222, 0x408},
        {k9x, 4, 90, 3000, 0x404}, {kNt, 4, 0, 1381, 0x280},        {kNt, 5, 0, 2195, 0x340},
        {kNt, 5, 1, 2600, 0x220},  {kNt, 5, 2, 3790, 0xA20},        {kNt, 6, 0, 6002, 0xF200},
        {kNt, 6, 1, 6801, 0xD200}, {kNt, 6, 1, 7600, 0x5D200},      {kNt, 6, 2, 9200, 0x4D200},
        {0, 0, 0, 0, 0},
    };
    for (const auto& [platform, major, minor, build, flags] : releases)
    {
        const OSVERSIONINFOA version = {sizeof(version), major, minor, build, platform, ""};
        uint32_t passed = 0;
        // The bit is shifted out after 32 rounds, which leaves zero and ends the loop.
        for (uint32_t flag = 1; flag != 0; flag <<= 1)
            passed |= IsOsVersion(&version, flag) ? flag : 0;
        CHECK_MESSAGE(passed == flags, version.dwBuildNumber);
        CHECK_FALSE(IsOsVersion(&version, OSV_NT | OSV_NT6));
    }
}

TEST_CASE("hex text and name lists keep their stored form")
{
    using Bytes = std::vector<uint8_t>;
    CHECK(HexToBinary("0A1b") == Bytes{0x0A, 0x1B});
    CHECK(HexToBinary("ABC") == Bytes{0xAB, 0x0C});
    // Each pair is read up to its first bad digit: "G1" gives 0 and "1G" gives 1. Counting G as a
    // zero digit would give 01 10 instead.
    CHECK(HexToBinary("G11G") == Bytes{0x00, 0x01});
    CHECK(BinaryToHexString(Bytes{0x00, 0xFF}) == "00FF");

    // Names lie in slots of 64 bytes behind the first 4, so 70 letters are cut to 63 and the
    // second name begins at 4 + 64.
    const ProfileNameList list({"b", std::string(70, 'a')});
    CHECK(NamesOf(list.Get()) == Lines{"b", std::string(63, 'a')});
    CHECK(reinterpret_cast<const char*>(list.Get())[4 + 64] == 'a');

    const auto words = std::bit_cast<std::array<uint32_t, sizeof(Profile) / 4>>(Profile());
    // Byte offsets of the nonzero words in a default Profile, each repeated as often as the word's
    // value: 3648 appears three times because its word holds 3. A field that moves or gets another
    // default changes this list.
    std::vector<size_t> defaults;
    for (size_t i = 0; i < words.size(); ++i)
        defaults.insert(defaults.end(), words[i], 4 * i);
    CHECK(defaults == std::vector<size_t>{144, 152, 160, 200, 2420, 2472, 2844, 3220, 3380, 3648, 3648, 3648});
}
