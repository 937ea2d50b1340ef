#include "security/Encrypter.h"

#include "frame/FixedValues.h"
#include "frame/HexText.h"
#include "platform/Path.h"
#include "platform/Text.h"

#include <cstdlib>

namespace
{

constexpr int kByteDigits = 2;
constexpr int kGroupDigits = 2 * kByteDigits; // a byte and its filler
constexpr int kChecksumDigits = 4;
constexpr uint32_t kFillerValues = 255;

// Nothing rests on these numbers being unpredictable, so the generator is never seeded.
uint32_t Draw()
{
    static_assert(RAND_MAX == 32767);
    return std::rand();
}

} // namespace

CEncrypter::CEncrypter() = default;

CEncrypter::~CEncrypter()
{
    Wipe(m_result);
}

const char* CEncrypter::EncryptValue(const char* value)
{
    return value ? Scramble(AsText(HexToBinary(value))) : nullptr;
}

const char* CEncrypter::EncryptString(const char* value)
{
    return value ? Scramble(std::string(value)) : nullptr;
}

const char* CEncrypter::DecryptValue(const char* text, const char* fallback, int plainLength)
{
    return Unscramble(text, fallback, plainLength, Form::HexDigits);
}

const char* CEncrypter::DecryptString(const char* text, const char* fallback, int plainLength)
{
    return Unscramble(text, fallback, plainLength, Form::Characters);
}

const char* CEncrypter::ToHexString(const uint8_t* bytes)
{
    const std::string_view text = OrEmpty(reinterpret_cast<const char*>(bytes));
    return Deliver(BinaryToHexString(AsBytes(text.substr(0, (sizeof(m_result) - 1) / kByteDigits))));
}

const char* CEncrypter::FromHexString(const char* hex)
{
    std::vector<uint8_t> bytes = HexToBinary(OrEmpty(hex));
    std::erase(bytes, 0);
    return Deliver(AsText(bytes));
}

const char* CEncrypter::FormatHex(uint32_t value, int width)
{
    return Deliver(Format("%0*X", width, value));
}

uint32_t CEncrypter::Checksum(const char* text, int length)
{
    uint32_t sum = 0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<int8_t>(text[i]);
    return sum;
}

const char* CEncrypter::Scramble(std::string_view bytes)
{
    if (kByteDigits + kGroupDigits * bytes.size() + kChecksumDigits >= sizeof(m_result))
        return Deliver("");

    uint32_t index = Draw() % kScrambleTable.size();
    std::string text = FormatHex(index, kByteDigits);
    for (const uint8_t byte : AsBytes(bytes))
    {
        text += FormatHex(byte ^ kScrambleTable[index], kByteDigits);
        text += FormatHex(Draw() % kFillerValues, kByteDigits);
        index = (index + 1) % kScrambleTable.size();
    }
    text += FormatHex(Checksum(text.c_str(), static_cast<int>(text.size())), kChecksumDigits);
    return Deliver(text);
}

const char* CEncrypter::Unscramble(const char* text, const char* fallback, int plainLength, Form form)
{
    // A copy, because text may be this object's previous result.
    const std::string whole(OrEmpty(text));
    const int length = static_cast<int>(whole.size());
    if (length < kChecksumDigits || length == plainLength)
        return text;

    const int bodyEnd = std::max(length - kChecksumDigits, kByteDigits);
    if (Checksum(whole.c_str(), length - kChecksumDigits) != ParseHex(whole.substr(bodyEnd)))
        return fallback;

    std::string value;
    auto index = static_cast<uint8_t>(ParseHex(whole.substr(0, kByteDigits)));
    for (int group = kByteDigits; group + kByteDigits <= bodyEnd; group += kGroupDigits)
    {
        uint32_t byte = ParseHex(whole.substr(group, kByteDigits));
        if (index < kScrambleTable.size())
            byte ^= kScrambleTable[index];
        if (++index >= kScrambleTable.size())
            index = 0;

        if (form == Form::HexDigits)
            value += FormatHex(byte, kByteDigits);
        else
            value += static_cast<char>(byte);
    }
    return value.size() < sizeof(m_result) ? Deliver(value) : fallback;
}

const char* CEncrypter::Deliver(std::string_view text)
{
    SetField(m_result, text);
    return m_result;
}

std::string GetAllUsersFolderName(bool scramble)
{
    const std::string parent = ParentPath(CommonAppDataFolder());
    if (ParentPath(parent).empty())
        return {};
    const std::string name = LeafName(parent);
    return scramble ? CEncrypter().EncryptString(name.c_str()) : name;
}
