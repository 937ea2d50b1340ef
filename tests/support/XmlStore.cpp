#include "tests/support/XmlStore.h"

#include "security/CapiEncrypter.h"

namespace
{

// The cipher is its own inverse.
std::string Crypt(std::string user, std::string_view bytes)
{
    CharLowerA(user.data());
    return CCapiEncrypter(user + std::to_string(kVolumeSerial)).EncryptToNewBuffer(bytes);
}

} // namespace

void PutXmlStore(const std::string& path, const std::string& user, std::string_view document)
{
    PutFile(path, Crypt(user, document));
}

std::string GetXmlStore(const std::string& path, const std::string& user)
{
    return Crypt(user, GetFile(path));
}

Profile NamedProfile(std::string_view name, uint32_t type)
{
    Profile record;
    SetField(record.Name, name);
    SetField(record.Ssid, name);
    record.ProfileType = type;
    return record;
}
