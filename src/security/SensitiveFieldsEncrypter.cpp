#include "security/SensitiveFieldsEncrypter.h"

#include "platform/Library.h"
#include "security/CapiEncrypter.h"
#include "security/Encrypter.h"

namespace
{

constexpr size_t kLongestKeyText = sizeof(Profile::Reserved) - 1;
constexpr size_t kRandomKeyBytes = 6;
constexpr size_t kLongestNameInKey = 14;
constexpr char kDefaultUserText[] = "OrvikUser";
constexpr int kNoPlainLength = -1;

template <class Body>
HRESULT FailOnException(Body body)
{
    return Guard([&]() -> HRESULT { return body(); }, [] { return E_FAIL; });
}

// Nothing in a record says which fields are done, so one left half plain and half enciphered would be lost.
template <class Change>
HRESULT ChangeWhole(Profile* record, Change change)
{
    Profile draft = *record;
    const ScopeExit wipe([&] { SecureZeroMemory(&draft, sizeof(draft)); });
    const HRESULT result = change(draft);
    if (result == S_OK)
        *record = draft;
    return result;
}

template <class Encipher>
HRESULT EncipherAndMark(Profile* record, Encipher encipher)
{
    if ((record->ProfileApplyOptions & APPLY_SECRETS_ENCIPHERED) != 0 || encipher() != S_OK)
        return E_FAIL;
    record->ProfileApplyOptions |= APPLY_SECRETS_ENCIPHERED;
    return S_OK;
}

bool HoldsHexDigits(Profile& record, std::span<char> field)
{
    return std::ranges::any_of(WepKeys(record), [&](std::span<char> key) { return key.data() == field.data(); });
}

// Replaces each secret field that is not empty by code(text, holdsHexDigits), where that fits. code answers text
// itself to leave the field as it is; an empty answer is an empty value.
template <class Code>
HRESULT RecodeFields(Profile& record, Code code)
{
    for (const std::span<char> field : SecretFields(record))
    {
        std::string text(FieldText(field));
        const std::string_view coded = text.empty() ? "" : code(text.c_str(), HoldsHexDigits(record, field));
        if (!text.empty() && coded.size() < field.size())
            SetField(field, coded);
        Wipe(text);
    }
    return S_OK;
}

} // namespace

HRESULT CSensitiveFieldsEncrypter::DecryptProfile(Profile* record)
{
    if ((record->ProfileApplyOptions & APPLY_SECRETS_ENCIPHERED) == 0)
        return S_OK;
    const HRESULT result = FailOnException([&] { return DecryptFieldsWithKey(record); });
    if (result == S_OK)
        record->ProfileApplyOptions &= ~APPLY_SECRETS_ENCIPHERED;
    return result;
}

HRESULT CSensitiveFieldsEncrypter::DecryptFieldsWithKey(Profile* record)
{
    CCapiEncrypter encrypter(SecretKeyText(*record));
    return ChangeWhole(record, [&](Profile& draft) {
        const auto fields = SecretFields(draft);
        for (size_t i = 0; i < kSecretFieldCount; ++i)
        {
            const size_t length = draft.SecretLengths[i];
            if (length > fields[i].size())
                return E_FAIL;
            if (length == 0)
                continue;
            encrypter.DecryptToBuffer({fields[i].data(), length}, fields[i]);
            std::ranges::fill(fields[i].subspan(length), '\0');
        }
        return S_OK;
    });
}

HRESULT CSensitiveFieldsEncrypter::EncryptProfile(Profile* record)
{
    return EncipherAndMark(record, [&] { return EncryptWithNewKey(record); });
}

HRESULT CSensitiveFieldsEncrypter::EncryptProfileWithKey(Profile* record, std::string_view keyText)
{
    return EncipherAndMark(record, [&] { return EncryptWithKey(record, keyText); });
}

HRESULT CSensitiveFieldsEncrypter::EncryptProfileWithKey2(Profile* record, std::string_view keyText)
{
    return EncryptProfileWithKey(record, keyText);
}

HRESULT CSensitiveFieldsEncrypter::EncryptWithNewKey(Profile* record)
{
    return FailOnException([&] {
        uint8_t random[kRandomKeyBytes];
        CCapiEncrypter::GenRandomData(random);
        const std::string user = GetUserNameOrDefault(kLongestNameInKey + 1, kDefaultUserText);
        return EncryptWithKey(record, BytesToHexUpper(random) + user);
    });
}

HRESULT CSensitiveFieldsEncrypter::EncryptWithKey(Profile* record, std::string_view keyText)
{
    return FailOnException([&] {
        // Cut first: the fields must open under the key text as it is stored.
        std::string stored(FieldText(keyText).substr(0, kLongestKeyText));
        CCapiEncrypter encrypter(stored);
        stored.resize(kLongestKeyText);
        const HRESULT result = EncryptFields(encrypter, record);
        if (result == S_OK)
            std::ranges::copy(stored, record->Reserved + 1);
        return result;
    });
}

HRESULT CSensitiveFieldsEncrypter::EncryptWithKey2(Profile* record, std::string_view keyText)
{
    return EncryptWithKey(record, keyText);
}

HRESULT CSensitiveFieldsEncrypter::EncryptFields(CCapiEncrypter& encrypter, Profile* record)
{
    const auto encipher = [&](Profile& draft) {
        const auto fields = SecretFields(draft);
        for (size_t i = 0; i < kSecretFieldCount; ++i)
        {
            draft.SecretLengths[i] = encrypter.EncryptToBuffer(FieldText(fields[i]), fields[i]);
            std::ranges::fill(fields[i].subspan(draft.SecretLengths[i]), '\0');
        }
        return S_OK;
    };
    return FailOnException([&] { return ChangeWhole(record, encipher); });
}

HRESULT CSensitiveFieldsEncrypter::EncryptFieldsUnbounded(CCapiEncrypter& encrypter, Profile* record)
{
    return EncryptFields(encrypter, record);
}

HRESULT CSensitiveFieldsEncrypter::TryEncryptFields(CCapiEncrypter& encrypter, Profile* record)
{
    return EncryptFields(encrypter, record);
}

HRESULT CSensitiveFieldsEncrypter::TryEncryptFieldsUnbounded(CCapiEncrypter& encrypter, Profile* record)
{
    return EncryptFields(encrypter, record);
}

HRESULT CSensitiveFieldsEncrypter::GetPassword(const Profile* record, std::span<char> out)
{
    constexpr size_t kPasswordIndex = 1;
    const size_t length = record->SecretLengths[kPasswordIndex];
    if (SecretKeyText(*record).empty())
    {
        SetField(out, FieldText(record->Password));
    }
    else if (length > sizeof(record->Password))
    {
        return E_FAIL;
    }
    else if (length != 0)
    {
        std::string password = CCapiEncrypter(SecretKeyText(*record)).DecryptToNewBuffer({record->Password, length});
        SetField(out, password);
        Wipe(password);
    }
    return S_OK;
}

HRESULT CSensitiveFieldsEncrypter::TryGetPassword(const Profile* record, std::span<char> out)
{
    return FailOnException([&] { return GetPassword(record, out); });
}

HRESULT CSensitiveFieldsEncrypter::DecodeLegacyFields(Profile* record)
{
    CEncrypter scrambler;
    return RecodeFields(*record, [&](const char* text, bool holdsHexDigits) {
        return holdsHexDigits ? scrambler.DecryptValue(text, text, kNoPlainLength)
                              : scrambler.DecryptString(text, text, kNoPlainLength);
    });
}

HRESULT CSensitiveFieldsEncrypter::EncodeLegacyFields(Profile* record)
{
    CEncrypter scrambler;
    return RecodeFields(*record, [&](const char* text, bool holdsHexDigits) {
        // Anything but whole pairs of digits would not come back.
        if (holdsHexDigits && !(IsHexText(text) && OrEmpty(text).size() % 2 == 0))
            return text;
        const char* const coded = holdsHexDigits ? scrambler.EncryptValue(text) : scrambler.EncryptString(text);
        // The scrambler answers nothing for a value too long for it.
        return *coded != '\0' ? coded : text;
    });
}

HRESULT CSensitiveFieldsEncrypter::GetLegacyPassword(const Profile* record, std::span<char> out)
{
    SetField(out, CEncrypter().DecryptString(std::string(FieldText(record->Password)).c_str(), "", kNoPlainLength));
    return S_OK;
}

HRESULT CSensitiveFieldsEncrypter::GetLegacyPassword2(const Profile* record, std::span<char> out)
{
    return GetLegacyPassword(record, out);
}

std::string CSensitiveFieldsEncrypter::BuildRecordKeyText(const Profile* record)
{
    char computer[MAX_PATH] = {};
    DWORD size = sizeof(computer);
    GetComputerNameA(computer, &size);
    return Format("%02x%02x%02x%04x%04x", LOBYTE(record->OpMode), LOBYTE(record->AuthMode),
                  LOBYTE(record->WepAlgorithm), LOWORD(record->Dot1xAlgorithm), LOWORD(record->Dot1xTunAlgorithm))
        .append(FieldText(computer).substr(0, kLongestNameInKey));
}

HRESULT CSensitiveFieldsEncrypter::EncryptWithRecordKey(std::span<char> text, uint32_t& length, const Profile* record)
{
    return FailOnException([&] {
        length = CCapiEncrypter(BuildRecordKeyText(record)).EncryptToBuffer(FieldText(text), text);
        return S_OK;
    });
}

HRESULT CSensitiveFieldsEncrypter::EncryptBufferForRecord(std::span<char> text, uint32_t& length, const Profile* record)
{
    return EncryptWithRecordKey(text, length, record);
}

HRESULT CSensitiveFieldsEncrypter::DecryptWithRecordKey(std::span<char> buffer, const Profile* record)
{
    return FailOnException([&] {
        CCapiEncrypter(BuildRecordKeyText(record)).DecryptToBuffer({buffer.data(), buffer.size()}, buffer);
        return S_OK;
    });
}

HRESULT CSensitiveFieldsEncrypter::DecryptBufferForRecord(std::span<char> buffer, const Profile* record)
{
    return DecryptWithRecordKey(buffer, record);
}

HRESULT CSensitiveFieldsEncrypter::ClearSensitiveFields(Profile* record)
{
    for (std::span<char> field : SecretFields(*record))
    {
        if (field.data() != record->WepKeyExtra)
            Wipe(field);
    }
    Wipe(record->Dot1xClientCert);
    Wipe(record->Dot1xCACert);
    return S_OK;
}

std::string GetUserNameOrDefault(DWORD bufferSize, std::string_view defaultText)
{
    std::string name(bufferSize, '\0');
    return std::string(GetUserNameA(name.data(), &bufferSize) ? FieldText(name) : defaultText);
}

void FillText(std::span<char> text, char character, size_t count)
{
    SetField(text, std::string(std::min(count, text.size()), character));
}
