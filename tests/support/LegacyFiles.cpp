#include "tests/support/LegacyFiles.h"

#include "security/Encrypter.h"

namespace
{

std::string Scrambled(const std::string& text)
{
    return CEncrypter().EncryptString(text.c_str());
}

} // namespace

LegacyProfile::LegacyProfile(const std::string& name)
    : keys{{"Name", name},     {"Password", Scrambled(name + kLegacyPassword)},
           {"Ssid", "ssid"},   {"Importable", Scrambled("123456" + name)},
           {"OpMode", "0"},    {"WepAlgorithm", "0"},
           {"AuthMode", "0"},  {"UserAlgorithm", "0"},
           {"DefaultWep", "0"}}
{
    for (const char* key : {"Wep1", "Wep2", "Wep3", "Wep4"})
        Bind(key, "");
}

LegacyProfile& LegacyProfile::Bind(const std::string& key, const std::string& hex)
{
    keys[key] = CEncrypter().EncryptValue((keys["Password"] + hex).c_str());
    return *this;
}

LegacyProfile& LegacyProfile::Set(const std::map<std::string, std::string>& values)
{
    for (const auto& [key, value] : values)
        keys[key] = value;
    return *this;
}

void LegacyProfile::Write(const std::string& path) const
{
    std::string text = "[WLAN_PROFILE]\r\n";
    for (const auto& [key, value] : keys)
        text += key + '=' + value + "\r\n";
    PutFile(path, text);
}

std::string LegacyFile(const Machine& machine, const std::string& user, const std::string& name)
{
    const std::string folder = JoinPath(machine.profilesFolder, user, kSavedProfilesFolder);
    return name.empty() ? folder : JoinPath(folder, name);
}

void WriteLegacyList(const Machine& machine, const std::string& user, const Lines& names, std::optional<int> count)
{
    std::string text = Format("[WLAN_PREFERRED_PROFILE_LIST]\r\nCount=%d\r\n", count.value_or(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        text += Format("Profile%zu=%s\r\n", i + 1, Scrambled(names[i]).c_str());
    PutFile(LegacyFile(machine, user, "PreferredProfile.lst"), text);
}

void WriteLegacyFolder(const Machine& machine, const std::string& user, const Lines& names)
{
    machine.AddUser(user);
    for (const std::string& name : names)
    {
        LegacyProfile profile(name);
        profile.Set({{"WepAlgorithm", "1"}}).Bind("Wep1", "0123456789");
        if (user == kAllUsers)
            profile.Set({{"MarkedAsCommon", "1"}, {"MarkedAsPersistent", name == names.front() ? "0" : "1"}});
        profile.Write(LegacyFile(machine, user, name + ".profile"));
    }
    WriteLegacyList(machine, user, names);
    if (user != kAllUsers)
        PutFile(LegacyFile(machine, user, "LastProfile.txt"), names.front());
}
