// Windows' WLAN store and the product's backups of it: folders of profile XML files.
#pragma once

#include "conversion/ProfileConverter.h"
#include "tests/support/Machine.h"

// The Windows profile of that name, with both IHV sections.
std::string WlanProfileXml(const std::string& name, ProfileKind kind);

// Writes it as NAME.xml, and answers the path.
std::string PutWlanProfile(const std::string& folder, const std::string& name, ProfileKind kind);

class WindowsWlan
{
public:
    // An empty store, and the folder that the backups go into.
    explicit WindowsWlan(const Machine& machine);

    // The station profiles "Home" and "Work" and the CP profile "Pan", into the store or into the backups.
    void FillStore() const;
    void FillBackups() const;

    // Those of the three that are whole neither in their store nor in their backup.
    Lines Lost() const;

    const std::string stationStore;
    const std::string cpStore;
    const std::string stationBackup;
    const std::string cpBackup;
    const std::string archive; // the folder of the interfaces' folders
};
