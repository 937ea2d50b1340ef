// An importer plug-in. Its format is the bytes of one record.
#include "frame/ProfileRecord.h"

#include <cstdio>
#include <cstring>

#define EXPORT extern "C" __declspec(dllexport)

EXPORT void GetProfileVersion(char* buffer, uint32_t size)
{
    std::strncpy(buffer, "Sample format 1.0, with a text that is too long", size);
}

EXPORT void GetFileExtension(char* buffer, uint32_t size)
{
    std::strncpy(buffer, ".rec", size);
}

EXPORT void Verify() {}

// Only the low byte of the answer counts.
EXPORT int Import(const char* path, Profile* record)
{
    std::FILE* const file = std::fopen(path, "rb");
    if (!file)
        return 0x100;
    const bool read = std::fread(record, sizeof(*record), 1, file) == 1;
    std::fclose(file);
    return 0x100 | read;
}
