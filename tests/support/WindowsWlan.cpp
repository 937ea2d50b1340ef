#include "tests/support/WindowsWlan.h"

#include "standins/WlanStore/WindowsStore.h"
#include "store/ProfileMgrUtil.h"
#include "store/UserDataBlob.h"

namespace
{

const std::pair<std::string, ProfileKind> kProfiles[] = {
    {"Home", ProfileKind::Station},
    {"Work", ProfileKind::Station},
    {"Pan", ProfileKind::Cp},
};

std::string BlobText(ByteView data)
{
    std::string hex;
    REQUIRE(EncryptUserData(data, hex) == 0);
    return hex;
}

void Fill(const std::string& stationFolder, const std::string& cpFolder)
{
    for (const auto& [name, kind] : kProfiles)
        PutWlanProfile(kind == ProfileKind::Cp ? cpFolder : stationFolder, name, kind);
}

} // namespace

std::string WlanProfileXml(const std::string& name, ProfileKind kind)
{
    Profile record;
    SetField(record.Name, name);
    record.ProfileType = kind == ProfileKind::Cp ? PROFILE_TYPE_CP : PROFILE_TYPE_USER;
    CP_PROFILE_RECORD connection;
    SECURITY_BLOB security;
    CProfileMgrUtil::MapProfileToCpRecord(record, &connection);
    CProfileMgrUtil::MapProfileToSecurityBlob(record, &security, true);
    return "<?xml version=\"1.0\"?>\r\n<WLANProfile><name>" + name + "</name><IHV><connectivity>" +
           WrapIhvConnData(BlobText(connection)) + "</connectivity><security>" + WrapIhvSecData(BlobText(security)) +
           "</security></IHV></WLANProfile>\r\n";
}

std::string PutWlanProfile(const std::string& folder, const std::string& name, ProfileKind kind)
{
    std::string path = JoinPath(folder, name + ".xml");
    PutFile(path, WlanProfileXml(name, kind));
    return path;
}

WindowsWlan::WindowsWlan(const Machine& machine)
    : stationStore(standin::WindowsStoreFolder(false)), cpStore(standin::WindowsStoreFolder(true)),
      stationBackup(R"(C:\Program Files\Orvik\WiFi\WLANProfiles.sav)"),
      cpBackup(R"(C:\Program Files\Orvik\WiFi\WLANCPProfiles.sav)"),
      archive(JoinPath(machine.AppData(kAllUsers), R"(Microsoft\Wlansvc\migrationdata\profiles\Interfaces)"))
{
    standin::CreateFolders(ParentPath(stationBackup));
}

void WindowsWlan::FillStore() const
{
    Fill(stationStore, cpStore);
}

void WindowsWlan::FillBackups() const
{
    Fill(stationBackup, cpBackup);
}

Lines WindowsWlan::Lost() const
{
    Lines lost;
    for (const auto& [name, kind] : kProfiles)
    {
        const std::string file = name + ".xml";
        const std::string xml = WlanProfileXml(name, kind);
        const bool isCp = kind == ProfileKind::Cp;
        if (standin::Load(JoinPath(isCp ? cpStore : stationStore, file)) != xml &&
            standin::Load(JoinPath(isCp ? cpBackup : stationBackup, file)) != xml)
            lost.push_back(name);
    }
    return lost;
}
