// Where the maker's libraries are found. They are bound on first use by their bare names, and a module that is
// loaded already wins, so loading one early by its full path decides which copy is used. Nothing is bound through a
// search: see DelayLoadHook.cpp.
#pragma once

#include <windows.h>

// Bits of a library mask.
constexpr int LIBRARY_CRYPTO = 0x1;
constexpr int LIBRARY_REGISTRY = 0x2;
constexpr int LIBRARY_EVENT_TRACE = 0x4; // brings the registry library along
constexpr int LIBRARY_RESOURCES = 0x8;

constexpr char kCryptoLibrary[] = "Libeay32.dll";

// Loads from the maker's common-files folder, for the life of the process. A failure shows at the first use.
void PreloadLibraries(int mask);
void UnloadLibraries(int mask);

// Without a bin folder this still takes the current directory out of the search order.
void SetDllDirectoryFromBinDir();
void SetDllDirectoryToCommonFolder();

// A library that the program binds on first use: the module of that name when one is loaded, else the file from the
// one folder where it belongs, by its full path. The maker's come from the common-files folder or the DLL
// directory, which SetDllDirectoryFromBinDir makes the bin folder; Windows' own from the system folder. Null when
// the file is not there.
HMODULE FindOrLoadLibrary(const char* file);
