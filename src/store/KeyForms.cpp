#include "store/KeyForms.h"

#include "security/Encrypter.h"

namespace
{

void Encode(std::span<char> stored, std::span<const char> entered)
{
    const std::string text(FieldText(entered));
    if (!text.empty())
        SetField(stored, CEncrypter().ToHexString(AsBytes(text).data()));
}

void Decode(std::span<char> entered, std::span<const char> stored)
{
    SetField(entered, CEncrypter().FromHexString(std::string(FieldText(stored)).c_str()));
}

} // namespace

void EncodeWepKeysHex(Profile& record)
{
    for (size_t i = 0; i < kWepKeyCount; ++i)
        Encode(WepKeys(record)[i], WepPassphrases(record)[i]);
}

void EncodePskHex(Profile& record)
{
    Encode(record.Psk, record.PskPassphrase);
}

void DecodeWepKeysHex(Profile& record)
{
    for (size_t i = 0; i < kWepKeyCount; ++i)
        Decode(WepPassphrases(record)[i], WepKeys(record)[i]);
}

void DecodePskHex(Profile& record)
{
    if (record.PskUserAlgorithm == KEY_FORM_PASSPHRASE)
        Decode(record.PskPassphrase, record.Psk);
}
