// The reader of the oldest generation's profile files, "*.profile": INI files with one section, "WLAN_PROFILE".
//
// The secrets are scrambled, and each is bound to its profile. The "Password" value hides the profile's name followed
// by the password; every other secret hides that stored "Password" text followed by its own hex digits. A value
// copied from another file therefore shows, and makes the profile count as corrupted.
#pragma once

#include "frame/ProfileRecord.h"
#include "frame/ResultCodes.h"

#include <string>
#include <vector>

class CLogFile;
class IniReader;

// In all legacy files, a value of this many characters was stored without scrambling.
constexpr int kLegacyPlainLength = 2;

class CKordaneImporter
{
public:
    // The log is lent, and may be null.
    explicit CKordaneImporter(CLogFile* log) : m_pLog(log) {}
    virtual ~CKordaneImporter() = default;

    // record holds the defaults. RESULT_FAILED, with the record untouched, when the file is no legacy profile;
    // RESULT_INVALID_PROFILE, with the record of no use, when it is a corrupted one.
    Result Import(const std::string& file, Profile* record) const;

    static bool IsKordaneProfileFile(const IniReader& file);
    static bool HasKey(const IniReader& file, const char* section, const char* key);
    Result GetFromFile(const IniReader& file, Profile* record) const;

    // storedPassword and name are the "Password" and "Name" values as they stand in the file.
    static Result ReadDot1xSettings(const IniReader& file, const std::string& storedPassword, const std::string& name,
                                    Profile* record, bool checkBinding);
    static Result ReadDot1xPassword(const IniReader& file, const std::string& storedPassword, const std::string& name,
                                    Profile* record, bool checkBinding);

    // The rules of store/ProfileRules.h, but here an unknown cipher counts as one that has keys, and the entered
    // forms of unused WEP keys are cleared too.
    static bool NeedsWepKeys(const Profile& record);
    static void CleanUpProfile(Profile* record);
    static bool IsPskValid(const Profile& record);
    static bool IsWepKeyValid(const Profile& record);

private:
    bool ReadWepKeys(const IniReader& file, const std::string& storedPassword, const std::string& name,
                     Profile* record) const;

    CLogFile* m_pLog;
};

std::vector<uint8_t> HexStringToBytes(std::string_view text);
// In lower case.
std::string BytesToHexString(std::span<const uint8_t> bytes);
