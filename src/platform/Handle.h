// Owners for what Windows hands out and wants back.
#pragma once

#include <windows.h>

#include <utility>

// Owns one handle and gives it to Close exactly once. Null and INVALID_HANDLE_VALUE both mean "none". Closing
// leaves the thread's last error alone, so a failure can still be logged after its handles have gone.
template <class Handle, auto Close>
class UniqueResource
{
public:
    UniqueResource() = default;
    explicit UniqueResource(Handle handle) : m_handle(handle == Handle(INVALID_HANDLE_VALUE) ? Handle{} : handle) {}
    UniqueResource(UniqueResource&& other) noexcept : m_handle(other.Release()) {}
    ~UniqueResource() { Reset(); }

    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        Reset();
        m_handle = other.Release();
        return *this;
    }

    explicit operator bool() const { return m_handle != Handle{}; }
    Handle Get() const { return m_handle; }
    Handle Release() { return std::exchange(m_handle, Handle{}); }

    // For out-parameters: closes what is held and lends the empty slot.
    Handle* Put()
    {
        Reset();
        return &m_handle;
    }

    void Reset()
    {
        if (m_handle == Handle{})
            return;
        const DWORD error = GetLastError();
        Close(Release());
        SetLastError(error);
    }

private:
    Handle m_handle{};
};

// Imported functions have no constant address, so each closer is wrapped.
namespace closers
{
inline void Handle(HANDLE handle)
{
    CloseHandle(handle);
}
inline void Search(HANDLE search)
{
    FindClose(search);
}
inline void Key(HKEY key)
{
    RegCloseKey(key);
}
inline void Module(HMODULE module)
{
    FreeLibrary(module);
}
inline void LocalBlock(void* block)
{
    LocalFree(block);
}
} // namespace closers

using UniqueHandle = UniqueResource<HANDLE, closers::Handle>;
using UniqueSearch = UniqueResource<HANDLE, closers::Search>;
using UniqueKey = UniqueResource<HKEY, closers::Key>;
using UniqueModule = UniqueResource<HMODULE, closers::Module>;
using UniqueLocalText = UniqueResource<char*, closers::LocalBlock>;

// Runs an action, which must not throw, on every way out of a scope.
template <class Action>
class [[nodiscard]] ScopeExit
{
public:
    explicit ScopeExit(Action action) : m_action(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { m_action(); }

private:
    Action m_action;
};
