// The exported-profile file: a header, then XML text under a random pass phrase that the header carries. The
// profile manager library reads these files, so the layout is fixed. Nothing here needs COM or a product library.
//
// A CCapiEncrypterException passes to the caller.
#pragma once

#include "frame/ResultCodes.h"
#include "store/SecretText.h"

#include <optional>

constexpr uint32_t EXPORT_FORMAT_90 = 90;
constexpr uint32_t EXPORT_FORMAT_100 = 100;

struct EXPORT_FILE_HEADER
{
    uint32_t Format;
    char KeyBlock[512];   // the body's pass phrase with its terminator, encrypted under the hex text of BlockKey
    uint32_t TextLength;  // without the wrapper
    uint8_t BlockKey[20]; // random
    uint32_t Reserved;
    uint32_t Checksum; // of the plain body
};
static_assert(sizeof(EXPORT_FILE_HEADER) == 548);

enum class ExportBody
{
    TextAlone,
    Wrapped, // as the content of an ExportedProfiles document
};

// RESULT_OK, RESULT_INVALID_PARAMETER for a null file or text, or RESULT_FAILED with the file as it was.
Result WriteExportFile(const char* file, std::string_view text, uint32_t format, ExportBody body);

// The plain body of a file with these bytes; nothing when the header is cut or names another format. The text
// length and the checksum are not examined.
std::optional<SecretText> DecodeExportFile(std::string_view bytes);

void BuildExportKeyBlock(const char* bodyPassPhrase, EXPORT_FILE_HEADER& header);

// The sum of the signed bytes of the whole 1024-byte blocks. The rest does not count.
uint32_t ComputeFileChecksum(std::string_view plaintext);
