#include "store/ExportFile.h"

#include "frame/HexText.h"
#include "platform/File.h"
#include "security/CapiEncrypter.h"

#include <cstring>

namespace
{

constexpr std::string_view kWrapperStart = R"(<?xml version="1.0"?><ExportedProfiles>)";
constexpr std::string_view kWrapperEnd = "</ExportedProfiles>";
constexpr size_t kPassPhraseBytes = 20;
constexpr size_t kChecksumBlock = 1024;

std::string Wrap(std::string_view text)
{
    // Reserved first, so that growing leaves no copy behind.
    std::string wrapped;
    wrapped.reserve(kWrapperStart.size() + text.size() + kWrapperEnd.size());
    wrapped.append(kWrapperStart).append(text).append(kWrapperEnd);
    return wrapped;
}

CCapiEncrypter KeyBlockCipher(const EXPORT_FILE_HEADER& header)
{
    return CCapiEncrypter(SecretText(BinaryToHexString(header.BlockKey)).text);
}

} // namespace

Result WriteExportFile(const char* file, std::string_view text, uint32_t format, ExportBody body)
{
    if (!file || !text.data())
        return RESULT_INVALID_PARAMETER;

    const SecretText passPhrase(RandomHexText(kPassPhraseBytes));
    const SecretText plaintext(body == ExportBody::Wrapped ? Wrap(text) : std::string(text));
    EXPORT_FILE_HEADER header = {};
    header.Format = format;
    header.TextLength = static_cast<uint32_t>(text.size());
    header.Checksum = ComputeFileChecksum(plaintext.text);
    BuildExportKeyBlock(passPhrase.text.c_str(), header);

    std::string bytes(reinterpret_cast<const char*>(&header), sizeof(header));
    bytes += CCapiEncrypter(passPhrase.text).EncryptToNewBuffer(plaintext.text);
    return WriteWholeFile(file, bytes) ? RESULT_OK : RESULT_FAILED;
}

std::optional<SecretText> DecodeExportFile(std::string_view bytes)
{
    EXPORT_FILE_HEADER header;
    if (bytes.size() < sizeof(header))
        return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (header.Format != EXPORT_FORMAT_90 && header.Format != EXPORT_FORMAT_100)
        return std::nullopt;

    const SecretText keyBlock(KeyBlockCipher(header).DecryptToNewBuffer({header.KeyBlock, sizeof(header.KeyBlock)}));
    return SecretText(CCapiEncrypter(FieldText(keyBlock.text)).DecryptToNewBuffer(bytes.substr(sizeof(header))));
}

void BuildExportKeyBlock(const char* bodyPassPhrase, EXPORT_FILE_HEADER& header)
{
    if (!bodyPassPhrase)
        return;
    CCapiEncrypter::GenRandomData(header.BlockKey);
    const size_t length = std::min(std::strlen(bodyPassPhrase) + 1, sizeof(header.KeyBlock));
    KeyBlockCipher(header).EncryptToBuffer({bodyPassPhrase, length}, header.KeyBlock);
}

uint32_t ComputeFileChecksum(std::string_view plaintext)
{
    plaintext.remove_suffix(plaintext.size() % kChecksumBlock);
    uint32_t sum = 0;
    for (const char byte : plaintext)
        sum += static_cast<uint32_t>(static_cast<int8_t>(byte));
    return sum;
}
