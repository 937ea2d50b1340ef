// The blobs in which the product's settings travel inside the two IHV sections of a Windows WLAN profile.
//
// A blob's text is the hex form of its header, its data, enciphered under Setting::UserDataKey, and three zero bytes.
#pragma once

#include "frame/ResultCodes.h"
#include "security/SslEncrypter.h"

#include <string_view>

// Any other CipherType is a CipherAlgorithm.
constexpr uint32_t USER_DATA_PLAIN = 0;

struct USER_DATA_HEADER
{
    uint32_t FormatVersion = 1;
    uint32_t HeaderSize = 35; // the three bytes after the data included
    uint32_t DataLength = 0;
    uint32_t CipherType = static_cast<uint32_t>(CipherAlgorithm::Rc4Key128);
    ShortDigest Digest = {}; // of the plain data
};
static_assert(sizeof(USER_DATA_HEADER) == 32);

// A blob in memory, where its data is plain.
struct USER_DATA_BLOB : USER_DATA_HEADER
{
    SecretBytes Data;
};

USER_DATA_BLOB AllocUserDataBlob(uint32_t length);
bool ComputeUserDataDigest(USER_DATA_BLOB& blob);
bool CheckUserDataDigest(const USER_DATA_BLOB& blob);

// Nothing for a text of odd length, one shorter than its header says, or one that cannot be deciphered. The padding
// of a block cipher stays in the data.
std::optional<USER_DATA_BLOB> DecryptUserData(std::string_view hex);
Result VerifyUserDataDigest(std::string_view hex, bool& match);

// 0, or a failure code with hex empty.
Result EncryptUserData(ByteView data, std::string& hex);

// The cipher alone; out has room for data. A failure is thrown as a std::system_error with a Windows error number.
void EncryptUserDataRaw(ByteView data, std::span<uint8_t> out);
void DecryptUserDataRaw(ByteView data, std::span<uint8_t> out);

// A blob's text inside its tags, and back: nothing when a tag is missing.
std::string WrapIhvConnData(std::string_view text);
std::string WrapIhvSecData(std::string_view text);
std::optional<std::string> UnwrapIhvConnData(std::string_view text);
std::optional<std::string> UnwrapIhvSecData(std::string_view text);
