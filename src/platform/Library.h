// Lazily bound libraries, and what happens when one is not there.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

// Thrown by the first call into a delay-loaded library that is missing or lacks the function. It is meant to
// reach the entry point and end the run, so it is no std::exception, and Guard lets it pass.
struct MissingLibraryError
{
    std::string library;
};

// Answers body(), or onException() when body throws. Use this in place of catch (...): taking a missing library
// for one failed step would let the run go on, and report success, without it.
template <class Body, class Handler>
auto Guard(Body&& body, Handler&& onException) -> decltype(body())
{
    try
    {
        return std::forward<Body>(body)();
    }
    catch (const MissingLibraryError&)
    {
        throw;
    }
    catch (...)
    {
        return std::forward<Handler>(onException)();
    }
}

// For destructors, which have nobody to report to.
template <class Body>
void IgnoreExceptions(Body&& body) noexcept
{
    try
    {
        std::forward<Body>(body)();
    }
    catch (...)
    {
    }
}

// Takes the executable's folder, the current directory and PATH out of every later search for a library, where
// this Windows can: libraries are then found in the system folder and the DLL directory only. Windows without the
// function loses only the current directory, and only LoadLibraryByFullPath protects the libraries that it loads.
void RestrictLibrarySearch();

// Loads the library at a full path (a drive or a share), nothing else: a bare name or a relative path would be
// searched for, so it gives null with ERROR_BAD_PATHNAME. What the library imports is looked for in its own folder,
// the system folder and the DLL directory, and never in the executable's folder; Windows without the restriction
// above also looks in the Windows folder and on PATH, last.
HMODULE LoadLibraryByFullPath(const std::string& path);

// The system folder, where Windows' own libraries are; empty when Windows cannot answer.
std::string SystemFolder();

// An export by name, with its type; null when there is none.
template <class Function>
Function* FindExport(HMODULE module, const char* name)
{
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
