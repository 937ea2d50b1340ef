#include "security/Encrypter.h"

#include "tests/support/Machine.h"

namespace
{

std::string WithChecksum(const std::string& text)
{
    return text + Format("%04X", CEncrypter().Checksum(text.c_str(), text.size()));
}

} // namespace

TEST_CASE("scrambled texts")
{
    CEncrypter scrambler;
    const auto text = [](const char* result) { return std::string(result); };
    const char* const fallback = "fallback";

    SUBCASE("are read as they were stored")
    {
        CHECK(text(scrambler.DecryptString("3D935AB85A885A6B5A041D", "", 2)) == "Home");
        CHECK(text(scrambler.DecryptValue("3D935AB85A885A6B5A041D", "", 2)) == "486F6D65");
        CHECK(scrambler.DecryptString("3D935AB85A885A6B5B041D", fallback, 2) == fallback);
        // A start index past the table leaves the first byte as it is.
        CHECK(text(scrambler.DecryptValue(WithChecksum("4041000E00").c_str(), "", 2)) == "4100");
        for (const auto& [plain, length] : {std::pair{"ab", 2}, {"abc", 0}, {"3D935AB85A885A6B5A041D", 22}})
            CHECK(scrambler.DecryptValue(plain, fallback, length) == plain);
    }
    SUBCASE("come back up to the longest that fits")
    {
        for (const std::string& value : {std::string(), std::string("\xC1x"), std::string(126, 'z')})
        {
            const std::string scrambled = scrambler.EncryptString(value.c_str());
            CHECK(scrambled.size() == 4 * value.size() + 6);
            CHECK(scrambler.DecryptString(scrambled.c_str(), fallback, -1) == value);
        }
        CHECK(text(scrambler.DecryptValue(scrambler.EncryptValue("ab00C"), "", -1)) == "AB000C");
        CHECK(text(scrambler.EncryptString(std::string(127, 'z').c_str())) == "");
        CHECK(scrambler.DecryptValue(WithChecksum(std::string(2 + 4 * 256, '0')).c_str(), fallback, 2) == fallback);
    }
    SUBCASE("have a plain hex form beside them")
    {
        CHECK(text(scrambler.FromHexString("4100C1")) == "A\xC1");
        CHECK(text(scrambler.ToHexString(AsBytes("A\xC1").data())) == "41C1");
    }
}
