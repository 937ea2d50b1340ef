#include "tests/support/Stores.h"

#include "frame/HexText.h"
#include "store/ITProfileMgr.h"
#include "store/ProfileFields.h"
#include "store/ProfileMgrPrivate.h"
#include "tests/support/XmlStore.h"

namespace
{

using Names = StoreContent::Names;

Profile SampleProfile(const std::string& owner, size_t number)
{
    Profile record;
    const std::string secret = Format("secret<%s>&%zu", owner.c_str(), number);
    // The first name has the full length.
    SetField(record.Name, number == 0 ? "Home " + std::string(sizeof(record.Name), '+') : Format("Net %zu", number));
    SetField(record.Ssid, Format("ssid-%zu", number));
    switch (number % 3)
    {
    case 0:
        record.AuthMode = AUTH_MODE_WPA_PSK;
        record.Dot1xEnabled = 1;
        record.PskUserAlgorithm = KEY_FORM_PASSPHRASE;
        SetField(record.PskPassphrase, secret);
        SetField(record.Psk, BinaryToHexString(AsBytes(secret)));
        break;
    case 1:
        record.Dot1xEnabled = 1;
        record.Dot1xAlgorithm = DOT1X_OUTER_B;
        SetField(record.Dot1xUsername, owner);
        SetField(record.Dot1xPassword, secret);
        record.Dot1xCACertLength = 20;
        record.Dot1xCACert[19] = 0xCA;
        break;
    default:
        record.WepAlgorithm = CIPHER_WEP_64;
        record.UserAlgorithm = KEY_FORM_PASSPHRASE;
        record.DefaultWep = 1;
        SetField(record.WepPassphrase1, "abcde");
        SetField(record.Wep1, "6162636465");
    }
    return record;
}

CPacData SamplePac(const std::string& user)
{
    CPacData pac;
    pac.CredLifeTime = 86400;
    pac.PacKeyLength = 32;
    pac.PacKey[31] = 0x4B;
    pac.AidLength = 16;
    pac.Aid[15] = 0xA1;
    SetField(pac.Iid, user);
    pac.IidLength = user.size();
    return pac;
}

std::string Element(const std::string& name, const std::string& xml)
{
    return '<' + name + '>' + xml + "</" + name + '>';
}

std::string TextElement(const std::string& name, std::string_view text)
{
    std::string xml;
    for (const char character : text)
        xml += character == '<' ? "&lt;" : character == '&' ? "&amp;" : std::string(1, character);
    return Element(name, xml);
}

std::string ListElement(const char* name, const char* entryName, const Names& entries)
{
    std::string xml;
    for (const std::string& entry : entries)
        xml += TextElement(entryName, entry);
    return Element(name, xml);
}

std::string ProfilesAndPacs(const StoreContent& content)
{
    std::string profiles;
    for (const Profile& record : content.profiles)
    {
        std::string fields;
        for (const ProfileField& field : ProfileFields())
            fields += TextElement(field.name, field.text(record));
        profiles += Element("Profile", fields);
    }
    std::string pacs;
    for (const CPacData& pac : content.pacs)
    {
        pacs += Element("PacData", Element("CredLifeTime", std::to_string(pac.CredLifeTime)) +
                                       Element("PacKey", BinaryToHexString(FieldBytes(pac.PacKey, pac.PacKeyLength))) +
                                       Element("Aid", BinaryToHexString(FieldBytes(pac.Aid, pac.AidLength))) +
                                       TextElement("Iid", pac.Iid));
    }
    return Element("Profiles", profiles) + Element("PACSection", pacs);
}

// A manager leaves a backup beside its database, so it is given a copy.
std::string ScratchCopy(const std::string& path)
{
    std::string copy = R"(C:\Scratch\Store.enc)";
    PutFile(copy, ReadWholeFile(path).value_or(""));
    return copy;
}

} // namespace

StoreContent SampleUserStore(const std::string& user, size_t profileCount)
{
    StoreContent content;
    for (size_t i = 0; i < profileCount; ++i)
    {
        content.profiles.push_back(SampleProfile(user, i));
        content.preferred.insert(content.preferred.begin(), content.profiles.back().Name);
    }
    content.lastApplied = {content.preferred.front()};
    content.pacs = {SamplePac(user)};
    content.trusted = {"radius.example"};
    content.excluded = {std::string(sizeof(PM_SSID), 'x')};
    return content;
}

StoreContent SampleAdministratorStore()
{
    StoreContent content;
    for (const auto& [type, list] : {std::pair{PROFILE_TYPE_PERSISTENT, &content.persistent},
                                     {PROFILE_TYPE_PRELOGON, &content.preLogon},
                                     {PROFILE_TYPE_POSTLOGON, &content.postLogon}})
    {
        Profile& record = content.profiles.emplace_back(SampleProfile("IT", content.profiles.size()));
        record.ProfileType = PROFILE_TYPE_ADMINISTRATOR | type;
        *list = {record.Name};
    }
    return content;
}

StoreContent AsMigrated(StoreContent content)
{
    for (Profile& record : content.profiles)
    {
        if (record.Dot1xAlgorithm != DOT1X_NONE)
            record.ProfileApplyOptions = APPLY_MIGRATED_DOT1X;
    }
    return content;
}

StoreContent AsDowngraded(StoreContent content)
{
    content.lastApplied.clear();
    return content;
}

void Write90UserStore(const std::string& path, const std::string& userText, const StoreContent& content)
{
    const std::string preferences =
        TextElement("LastProfile", content.lastApplied.empty() ? "~" : content.lastApplied.front() + "|||1") +
        ListElement("PreferredProfiles", "Profile", content.preferred) +
        ListElement("ExcludeList", "SSID", content.excluded) + ListElement("TrustedServerList", "TSL", content.trusted);
    PutXmlStore(path, userText,
                Element("ProfileDatabase", Element("Preferences", preferences) + ProfilesAndPacs(content)));
}

void Write90AdministratorStore(const std::string& path, const StoreContent& content)
{
    const std::string lists = ListElement("PersistentList", "Profile", content.persistent) +
                              ListElement("PreLogonList", "Profile", content.preLogon) +
                              ListElement("PostLogonList", "Profile", content.postLogon);
    PutXmlStore(path, kAdminStoreText, Element("ITProfileDatabase", lists + ProfilesAndPacs(content)));
}

std::optional<StoreContent> Read90UserStore(const std::string& path, const std::string& userText)
{
    using Store = CProfileMgrPrivate;
    Store store(nullptr, userText.c_str(), nullptr);
    store.SetDbFilePath(ScratchCopy(path).c_str());
    if (store.InitializeWithoutRecovery() != RESULT_OK)
        return std::nullopt;

    StoreContent content;
    for (const std::string& name : ProfileNames(store))
        store.GetProfile(name.c_str(), &content.profiles.emplace_back());
    CPacData pac;
    for (Result step = store.GetFirstPacSkip(&pac); step == RESULT_OK; step = store.SkipNextPac(&pac))
        content.pacs.push_back(pac);
    if (Profile last; store.GetLastProfileRecord(&last) == RESULT_OK)
        content.lastApplied = {last.Name};
    content.preferred = Walked(store, &Store::GetFirstPreferredProfile, &Store::GetNextPreferredProfile);
    content.trusted = Walked(store, &Store::GetFirstTrustedServer, &Store::GetNextTrustedServer);
    content.excluded = Walked(store, &Store::GetFirstExcludedNetwork, &Store::GetNextExcludedNetwork);
    return content;
}

std::optional<StoreContent> Read90AdministratorStore(const std::string& path)
{
    using Store = CITProfileMgr;
    Store store(nullptr, nullptr);
    if (store.OpenDatabase(ScratchCopy(path).c_str()) != RESULT_OK)
        return std::nullopt;

    StoreContent content;
    for (const std::string& name : Walked(store, &Store::GetFirstProfileInfo, &Store::GetNextProfileInfo))
        store.GetProfileRecord(name.c_str(), &content.profiles.emplace_back());
    content.persistent = Walked(store, &Store::GetFirstPersistentProfile, &Store::GetNextPersistentProfile);
    content.preLogon = Walked(store, &Store::GetFirstPreLogonProfile, &Store::GetNextPreLogonProfile);
    content.postLogon = Walked(store, &Store::GetFirstPostLogonProfile, &Store::GetNextPostLogonProfile);
    return content;
}

std::string LiveStore(const Machine& machine, const std::string& user, const char* file)
{
    return machine.Wireless(user, JoinPath(kProfilesFolder, file));
}

std::string SavedStore(const Machine& machine, const std::string& user, const char* file)
{
    return machine.Wireless(user, JoinPath(kSavedProfilesFolder, file));
}

void SaveFolders(const Machine& machine, const std::string& folder)
{
    for (const std::string& user : NamesIn(machine.profilesFolder))
    {
        const std::string live = machine.Wireless(user, folder);
        CopyFiles(live, live + ".sav");
        RemoveTree(live);
    }
}

std::string Describe(const StoreContent& content)
{
    const std::pair<const char*, size_t> counts[] = {
        {"profiles", content.profiles.size()},       {"PAC", content.pacs.size()},
        {"preferred", content.preferred.size()},     {"persistent", content.persistent.size()},
        {"pre-logon", content.preLogon.size()},      {"post-logon", content.postLogon.size()},
        {"trusted", content.trusted.size()},         {"excluded", content.excluded.size()},
        {"last applied", content.lastApplied.size()}};
    std::string text;
    for (const auto& [what, count] : counts)
    {
        if (count != 0)
            text += Format("%s%zu %s", text.empty() ? "" : ", ", count, what);
    }
    return text.empty() ? "empty" : text;
}
