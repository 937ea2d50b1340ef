// The settings converter of the current generation.
#pragma once

#include "settings/AppSettingConverter.h"

#include <array>
#include <map>

// A section of the administrator's file. Its keys are written in the order of the map.
struct SectionEntry
{
    std::map<std::string, std::string> values;
    std::string name;
};

class CVantuSetting : public CAppSettingConverter
{
public:
    explicit CVantuSetting(CLogFile* log) : CAppSettingConverter(log) {}

    // Detection.cpp

    // Sets the version code.
    void GetTalvoVersion() override;
    // Reads the generation for which a downgrade saved the settings. Always true.
    bool GetUninstallSavedVersion() override;
    // Nothing without the framework's key; empty when the key lacks the value.
    static std::optional<std::string> GetInstalledZelvanVersion();
    static bool IsPre9SavePresent(const std::string& profileFolder);
    // Sets keys of the folder's "version.ini". A failure is only logged.
    void WriteVersionIni(const std::string& folder, std::initializer_list<std::pair<const char*, const char*>> values);
    // Nothing when the file is there and cannot be read.
    static std::optional<std::string> ReadVersionIni(const std::string& folder, const char* key,
                                                     const char* defaultText, DWORD bufferSize);

    // UserSettings.cpp

    // Writes a user's live file in the current layout. False, and nothing changed, when the values did not arrive.
    bool UpdateUserIni90To100(bool fromSaved, const std::string& appData) override;
    // Leaves a file in the 9.x layout in every user's saved folder.
    SettingsStatus SaveUserSettingsForDowngrade() override;

    // ItSettings.cpp

    // Rebuilds the administrator's live file. False when it has to be done again; nothing is lost then.
    bool ConvertItSettingsIni(PREV_VERSION_CODE code) override;
    // Rewrites the administrator's saved file in the 9.x layout.
    void DowngradeIni100To90() override;
    // False when there may be a template and it cannot be read.
    bool LoadItSettingsTemplate();
    void SetSectionValue(std::string_view section, const std::string& key, const std::string& value);
    // Takes the file's values for the keys that the sections hold. True when it has them all.
    bool ReadSections(const IniReader& file);
    // Replaces the file.
    bool WriteSections(const std::string& file) const;

    // RegistryUpgrade.cpp

    void UpgradeRegistry9xTo10x(bool direct) override;
    // Takes out of the saved tree what 9.x must not find there.
    LSTATUS CleanSavedRegistry() override;

private:
    PREV_VERSION_CODE DetectVersion();
    PREV_VERSION_CODE DetectInstalledVersion();
    void MarkAsSavedFor90(const std::string& folder);

    bool WriteUserIni100(const std::string& source, const std::string& target);
    void SaveProfileFolderForDowngrade(const std::string& appData);

    bool ReadItSettings(const std::string& file, bool isSaved);
    void TakeValuesOf9x(const IniReader& file, bool isSaved);
    void KeepSsoValues(const IniReader& file);

    std::array<SectionEntry, 3> m_sections;
};
