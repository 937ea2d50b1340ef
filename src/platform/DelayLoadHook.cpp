#include "platform/Library.h"

#include <delayimp.h>

namespace
{

FARPROC WINAPI ThrowMissingLibrary(unsigned /*notification*/, PDelayLoadInfo info)
{
    throw MissingLibraryError{info->szDll};
}

} // namespace

// The delay-load helper looks for this name. Without it, a missing library is a crash.
PfnDliHook __pfnDliFailureHook2 = ThrowMissingLibrary;
