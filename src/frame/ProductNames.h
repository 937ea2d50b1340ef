// The registry keys, folders and files that more than one area of the program knows by name.
#pragma once

// Under HKEY_LOCAL_MACHINE.
constexpr char kProductKey[] = R"(SOFTWARE\Orvik\Wireless)";
constexpr char kGuiConfigurationKey[] = R"(SOFTWARE\ORVIK\Wireless\GUIConfiguration)";
constexpr char kFoldersKey[] = R"(Software\Orvik\Wireless\Folders\)";
constexpr char kSavedFoldersKey[] = R"(Software\Orvik\Wireless.sav\Folders\)";

// Values of kProductKey.
constexpr char kInstallDirValue[] = "InstallDir";
constexpr char kBinDirValue[] = "BinDir";
constexpr char kZelvanBinDirValue[] = "ZelvanBinDir";

// In the common program-files folder.
constexpr char kCommonLibraryFolder[] = R"(Orvik\WirelessCommon)";

// In an application-data folder, and the folders in it. The installer renames a folder to its ".sav" name.
constexpr char kProductFolder[] = "Orvik";
constexpr char kWirelessFolder[] = R"(Orvik\Wireless)";
constexpr char kProfilesFolder[] = "WLANProfiles";
constexpr char kSavedProfilesFolder[] = "WLANProfiles.sav";
constexpr char kSettingsFolder[] = "Settings";
constexpr char kSavedSettingsFolder[] = "Settings.sav";

constexpr char kProfileDbFile[] = "Profiles.enc";       // a user's or the shared store, in every generation
constexpr char kItProfileDbFile[] = "ITProfil.enc";     // the administrator's, from 10.0 on
constexpr char kItProfileDb90File[] = "ITProfiles.enc"; // the administrator's in 9.0
constexpr char kSharedBackupDbFile[] = "ProfilesSharedBk.enc";
constexpr char kBackupSuffix[] = ".bak";
constexpr char kSettingsFile[] = "Settings.ini";
constexpr char kItSettingsFile[] = "ItSttngs.ini";
constexpr char kVersionFile[] = "version.ini";

constexpr char kAllUsers[] = "All Users";

constexpr char kVersion90[] = "9.0.0";
constexpr char kVersion100[] = "10.0.0";
