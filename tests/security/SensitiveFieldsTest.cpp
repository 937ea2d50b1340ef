#include "security/CapiEncrypter.h"
#include "security/Encrypter.h"
#include "security/SensitiveFieldsEncrypter.h"
#include "tests/support/Test.h"

using Encrypter = CSensitiveFieldsEncrypter;

namespace
{

Profile RecordWithSecrets()
{
    Profile record;
    char letter = 'A';
    for (const std::span<char> field : SecretFields(record))
        FillText(field, letter++, 10);
    SetField(record.Wep2, "");
    return record;
}

} // namespace

TEST_CASE("secret fields are enciphered and deciphered whole or not at all")
{
    const Profile plain = RecordWithSecrets();
    const std::string fullKey(29, 'k');
    Profile record = plain;
    REQUIRE(Encrypter::EncryptProfileWithKey(&record, fullKey + "is cut") == S_OK);
    CHECK(SecretKeyText(record) == fullKey);
    CHECK(std::string(record.Psk, 10) == CCapiEncrypter(fullKey).EncryptToNewBuffer(plain.Psk));
    CHECK(Encrypter::EncryptProfile2(&record) == E_FAIL);

    char password[5];
    CHECK(Encrypter::TryGetPassword(&record, password) == S_OK);
    CHECK(FieldText(password) == "BBBB");

    Profile damaged = record;
    damaged.SecretLengths[kSecretFieldCount - 1] = sizeof(damaged.WepKeyExtra) + 1;
    const Profile before = damaged;
    CHECK(Encrypter::DecryptProfile2(&damaged) == E_FAIL);
    CHECK(damaged == before);

    // The second call finds the record plain.
    REQUIRE(Encrypter::DecryptProfile2(&record) == S_OK);
    REQUIRE(Encrypter::DecryptProfile2(&record) == S_OK);
    CHECK(record.SecretLengths[0] == 10);

    REQUIRE(Encrypter::EncryptProfile2(&record) == S_OK);
    CHECK(SecretKeyText(record).substr(12) == "Admin");
    REQUIRE(Encrypter::DecryptProfile2(&record) == S_OK);
    Wipe(record.Reserved);
    Wipe(record.SecretLengths);
    CHECK(record == plain);

    // In the older form, ten characters fit WepKeyExtra only unscrambled.
    Encrypter::EncodeLegacyFields(&record);
    CHECK(FieldText(record.Password).size() == 46);
    CHECK(FieldText(record.WepKeyExtra) == plain.WepKeyExtra);
    Encrypter::DecodeLegacyFields(&record);
    CHECK(record == plain);
    Profile emptied = plain;
    SetField(emptied.Password, CEncrypter().EncryptString(""));
    Encrypter::DecodeLegacyFields(&emptied);
    CHECK(FieldText(emptied.Password) == "");

    REQUIRE(Encrypter::EncryptProfileWithKey(&record, "key") == S_OK);
    char text[sizeof(record.Password)];
    CHECK(Encrypter::TryGetPassword(&record, text) == S_OK);
    CHECK(FieldText(text) == plain.Password);

    uint32_t length = 0;
    CHECK(Encrypter::EncryptWithRecordKey(text, length, &record) == S_OK);
    CHECK(FieldText(text) != plain.Password);
    CHECK(Encrypter::DecryptWithRecordKey({text, length}, &record) == S_OK);
    CHECK(FieldText(text) == plain.Password);
}
