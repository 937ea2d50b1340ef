// UserCfg.dll, the user-settings library.
#pragma once

class CUserSettings
{
public:
    CUserSettings(int reserved1, int reserved2);
    CUserSettings(const CUserSettings&) = delete;
    CUserSettings& operator=(const CUserSettings&) = delete;
    ~CUserSettings();

    // Brings the checksum entry of a settings file that has just been written up to date.
    int SetChecksum(const char* path);
};
