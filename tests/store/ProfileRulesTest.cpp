#include "store/ProfileRules.h"
#include "tests/support/Test.h"

TEST_CASE("store: the rules for security settings")
{
    constexpr Result kOk = RESULT_OK, kBad = RESULT_INVALID_PROFILE, kBadKey = RESULT_INVALID_WEP_KEY;
    constexpr int kOff = -1;
    const auto digits = [](size_t count) { return std::string(count, 'a'); };
    const struct
    {
        Result expected;
        uint32_t auth, cipher;
        int dot1x;
        std::string key = {}; // the second WEP key, which is the default, and the pre-shared key
        uint32_t form = KEY_FORM_HEX;
        uint32_t features = 0;
    } cases[] = {
        {kOk, 1, 1, kOff},
        {kBad, 0, 1, kOff},
        {kBad, 5, 1, kOff},
        {kBad, 1, 6, kOff},
        {kBad, 1, 1, 0},
        {kOk, 1, 2, kOff, digits(10)},
        {kOk, 1, 2, kOff, "zzzzz", KEY_FORM_PASSPHRASE},
        {kOk, 2, 3, kOff, digits(26)},
        {kBadKey, 2, 3, kOff, digits(25)},
        {kBadKey, 2, 3, kOff, digits(25) + "g"},
        {kBadKey, 2, 0, kOff, digits(10)},
        {kBad, 1, 5, kOff, digits(26)},
        {kOk, 1, 5, kOff, digits(13), KEY_FORM_PASSPHRASE, 1},
        {kOk, 1, 2, 2},
        {kBadKey, 1, 2, 1},
        {kBadKey, 2, 2, 2},
        {kOk, 3, 6, 2},
        {kBad, 3, 6, 1},
        {kBad, 3, 3, 2},
        {kBad, 3, 6, kOff},
        {kOk, 4, 2, 1, digits(63), KEY_FORM_PASSPHRASE},
        {kBad, 4, 2, 1, digits(64), KEY_FORM_PASSPHRASE},
        {kOk, 4, 6, 0, digits(64)},
        {kBad, 4, 6, 0, digits(63)},
        {kBad, 4, 6, kOff, digits(64)},
    };
    for (const auto& row : cases)
    {
        CAPTURE(&row - cases);
        Profile record;
        record.AuthMode = row.auth;
        record.WepAlgorithm = row.cipher;
        record.Dot1xEnabled = row.dot1x != kOff;
        record.Dot1xAlgorithm = std::max(row.dot1x, 0);
        record.CiscoFeatures = row.features;
        record.UserAlgorithm = record.PskUserAlgorithm = row.form;
        record.DefaultWep = 2;
        SetField(row.form == KEY_FORM_HEX ? std::span<char>(record.Wep2) : record.WepPassphrase2, row.key);
        SetField(row.form == KEY_FORM_HEX ? record.Psk : record.PskPassphrase, row.key);
        CHECK(ValidateProfile(record) == row.expected);
    }

    Profile wep;
    wep.WepAlgorithm = CIPHER_WEP_64;
    wep.DefaultWep = 1;
    SetField(wep.Wep1, digits(10));
    Profile record = wep;
    SetField(record.Psk, "unused");
    SetField(record.Dot1xPassword, "unused");
    ClearUnusedSecurityFields(record);
    CHECK(record == wep);
    record.WepAlgorithm = CIPHER_NONE;
    ClearUnusedSecurityFields(record);
    CHECK(record == Profile());
}
