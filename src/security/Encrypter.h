// The value scrambler, the one class that the executable exports.
//
// A scrambled text is upper-case hex: a start index, then for each byte its value masked with the next entry of
// kScrambleTable and a filler, then a checksum of four digits. There is no key; this hides a value from the eye only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every text that an operation yields lies in the object's one buffer, and is valid until the next call. A result
// that would not fit the buffer's 511 characters is not cut: scrambling then answers the empty text, unscrambling the
// fallback. Other programs create objects of this class, so its layout and the order of its virtual operations are
// fixed.
class CEncrypter
{
public:
    CEncrypter();
    ~CEncrypter();

    // value is hex digits, two for each byte. Null gives null.
    const char* EncryptValue(const char* value);
    // value is characters. Null gives null.
    const char* EncryptString(const char* value);

    // Null gives null, and a wrong checksum gives fallback. A text of fewer than four characters, or of exactly
    // plainLength, was stored without scrambling and is itself the answer.
    const char* DecryptValue(const char* text, const char* fallback, int plainLength);
    const char* DecryptString(const char* text, const char* fallback, int plainLength);

    // Plain hex, of the bytes before the first zero; at most 255 of them.
    const char* ToHexString(const uint8_t* bytes);
    // A pair that yields 0 adds no character.
    const char* FromHexString(const char* hex);

    virtual const char* FormatHex(uint32_t value, int width);
    // The sum of the characters as signed bytes.
    virtual uint32_t Checksum(const char* text, int length);

private:
    enum class Form
    {
        HexDigits,
        Characters,
    };

    const char* Scramble(std::string_view bytes);
    const char* Unscramble(const char* text, const char* fallback, int plainLength, Form form);
    const char* Deliver(std::string_view text);

    char m_result[512];
};

// The name of the folder that holds the common application-data folder; empty when there is none.
std::string GetAllUsersFolderName(bool scramble);
