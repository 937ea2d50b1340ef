// The fields that a Profile element holds, and the text form of each. Nothing here needs COM or a product library.
#pragma once

#include "frame/ProfileRecord.h"

struct ProfileField
{
    const char* name; // of the element
    std::string (*text)(const Profile& record);
    // False, with the record unchanged, for a byte value that is too long. Texts are cut, and lengths clamped.
    bool (*set)(Profile& record, const std::string& text);
};

// In the order in which they are written.
std::span<const ProfileField> ProfileFields();

enum class FieldOutcome
{
    Set,
    TooLong,
    UnknownName,
};

// Names are compared exactly. A byte value never sets its length, which is a field of its own.
FieldOutcome SetProfileField(Profile& record, std::string_view name, const std::string& text);

// Whether every field that a Profile element holds has the same text in both.
bool HaveSameFields(const Profile& first, const Profile& second);

// The name under which a record is stored.
std::string ProfileName(const Profile& record);

// A "name: value" line for each field that is of use in a diagnosis, none of them a secret. A failure is not reported.
void DumpProfileRecord(const char* path, const Profile& record);
