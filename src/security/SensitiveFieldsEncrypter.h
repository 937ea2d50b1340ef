// The 13 secret fields of a profile record, between plain text and ciphertext.
//
// An enciphered field holds the RC4 stream of its text, made under the key text that the record itself carries in
// Reserved; SecretLengths says how long each stream is. A wrong key text is not an error: it yields other bytes.
#pragma once

#include "frame/HexText.h"
#include "frame/ProfileRecord.h"

class CCapiEncrypter;

// Every operation answers S_OK or E_FAIL, and a failure leaves the record as it was. A name that ends in 2 or in
// Unbounded is a second name of the same operation; nothing reads past a field.
class CSensitiveFieldsEncrypter
{
public:
    CSensitiveFieldsEncrypter() = delete;
    virtual ~CSensitiveFieldsEncrypter() = default;

    // Deciphers a record that has APPLY_SECRETS_ENCIPHERED, and clears the bit. The lengths and the key text stay.
    static HRESULT DecryptProfile(Profile* record);
    static HRESULT DecryptProfile2(Profile* record) { return DecryptProfile(record); }

    // Enciphers under a new or a given key text, and sets the bit. A record that has it already is refused.
    static HRESULT EncryptProfile(Profile* record);
    static HRESULT EncryptProfile2(Profile* record) { return EncryptProfile(record); }
    static HRESULT EncryptProfileWithKey(Profile* record, std::string_view keyText);
    static HRESULT EncryptProfileWithKey2(Profile* record, std::string_view keyText);

    // The same without regard to the bit. The two deciphering ones let a CCapiEncrypterException pass.
    static HRESULT DecryptFieldsWithKey(Profile* record);
    static HRESULT DecryptFields(Profile* record) { return DecryptFieldsWithKey(record); }
    static HRESULT EncryptWithNewKey(Profile* record);
    static HRESULT EncryptWithNewKey2(Profile* record) { return EncryptWithNewKey(record); }
    static HRESULT EncryptWithKey(Profile* record, std::string_view keyText); // cut to 29 characters
    static HRESULT EncryptWithKey2(Profile* record, std::string_view keyText);

    // The fields and their lengths only.
    static HRESULT EncryptFields(CCapiEncrypter& encrypter, Profile* record);
    static HRESULT EncryptFieldsUnbounded(CCapiEncrypter& encrypter, Profile* record);
    static HRESULT TryEncryptFields(CCapiEncrypter& encrypter, Profile* record);
    static HRESULT TryEncryptFieldsUnbounded(CCapiEncrypter& encrypter, Profile* record);

    // Password, deciphered when the record has a key text. Only the Try forms catch a CCapiEncrypterException.
    static HRESULT GetPassword(const Profile* record, std::span<char> out);
    static HRESULT GetPassword2(const Profile* record, std::span<char> out) { return GetPassword(record, out); }
    static HRESULT TryGetPassword(const Profile* record, std::span<char> out);
    static HRESULT TryGetPassword2(const Profile* record, std::span<char> out) { return TryGetPassword(record, out); }

    // The older form, in which each field is scrambled by CEncrypter. A field that is no scrambled text, or whose
    // scrambled form would not fit it, keeps its content.
    static HRESULT DecodeLegacyFields(Profile* record);
    static HRESULT DecodeLegacyFields2(Profile* record) { return DecodeLegacyFields(record); }
    static HRESULT EncodeLegacyFields(Profile* record);
    static HRESULT EncodeLegacyFields2(Profile* record) { return EncodeLegacyFields(record); }
    static HRESULT GetLegacyPassword(const Profile* record, std::span<char> out);
    static HRESULT GetLegacyPassword2(const Profile* record, std::span<char> out);

    // A key text made of the record's security settings and the computer's name, and a buffer in place under it.
    static std::string BuildRecordKeyText(const Profile* record);
    static std::string BuildRecordKeyText2(const Profile* record) { return BuildRecordKeyText(record); }
    static HRESULT EncryptWithRecordKey(std::span<char> text, uint32_t& length, const Profile* record);
    static HRESULT EncryptBufferForRecord(std::span<char> text, uint32_t& length, const Profile* record);
    static HRESULT DecryptWithRecordKey(std::span<char> buffer, const Profile* record);
    static HRESULT DecryptBufferForRecord(std::span<char> buffer, const Profile* record);

    // The two certificate hashes, and every secret field but WepKeyExtra.
    static HRESULT ClearSensitiveFields(Profile* record);
};

// What the secret fields were enciphered under; empty when they are plain.
inline std::string_view SecretKeyText(const Profile115& record)
{
    return FieldText(std::span(record.Reserved).subspan(1));
}

inline std::string BytesToHexUpper(std::span<const uint8_t> bytes)
{
    return BinaryToHexString(bytes);
}

// defaultText when Windows gives no name, or one that does not fit bufferSize bytes with its terminator.
std::string GetUserNameOrDefault(DWORD bufferSize, std::string_view defaultText);

// Makes text count times the character, as far as it has room.
void FillText(std::span<char> text, char character, size_t count);
