// How the libraries that the program binds on first use are found. The toolchain's delay-load helper would load a
// bare name, which Windows searches for in the executable's folder, the current directory and PATH, and a copy
// planted there would run elevated. So the helper is told the module before it looks.
#include "frame/Libraries.h"
#include "platform/Library.h"

#include <delayimp.h>

namespace
{

FARPROC WINAPI BindFromItsFolder(unsigned notification, PDelayLoadInfo info)
{
    if (notification != dliNotePreLoadLibrary)
        return nullptr;
    const HMODULE module = FindOrLoadLibrary(info->szDll);
    return module ? reinterpret_cast<FARPROC>(module) : throw MissingLibraryError{info->szDll};
}

FARPROC WINAPI ThrowMissingLibrary(unsigned /*notification*/, PDelayLoadInfo info)
{
    throw MissingLibraryError{info->szDll};
}

} // namespace

// The delay-load helper looks for these names: it asks the first for the module before it would load one itself, and
// the second when a function is missing, which would otherwise be a crash.
PfnDliHook __pfnDliNotifyHook2 = BindFromItsFolder;
PfnDliHook __pfnDliFailureHook2 = ThrowMissingLibrary;
