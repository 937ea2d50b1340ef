// HiveKit.dll, the registry library. Every long result is a Windows error code, 0 for success.
#pragma once

#include <windows.h>

class CRegApi
{
public:
    CRegApi();
    CRegApi(const CRegApi&) = delete;
    CRegApi& operator=(const CRegApi&) = delete;
    virtual ~CRegApi();

    // The object holds one key at a time.
    long OpenKey(HKEY root, const char* subKey, unsigned long access);
    long CreateKey(HKEY root, const char* subKey, unsigned long options, unsigned long access,
                   unsigned long& disposition);
    long CloseKey();

    // Sizes are in bytes, in and out. A text that fills the buffer has no terminator.
    long QueryValue(const char* name, char* buffer, unsigned long& size);
    long QueryValue(const char* name, unsigned long& type, unsigned char* buffer, unsigned long& size);
    long QueryValue(const char* name, unsigned char* buffer, unsigned long& size);
    long QueryValue(const char* name, long& value);
    long SetValue(const char* name, unsigned long type, const char* text);
    long EnumKey(unsigned long index, char* name, unsigned long& size);

    // Both work on a whole tree. DeleteKey's lies under HKEY_LOCAL_MACHINE.
    long CopyKey(HKEY sourceRoot, const char* source, HKEY targetRoot, const char* target);
    long DeleteKey(const char* subKey);

private:
    HKEY m_key = nullptr;
};

// A reader that answers the caller's default for whatever it cannot read.
class CRegistryEx
{
public:
    CRegistryEx();
    CRegistryEx(const CRegistryEx&) = delete;
    CRegistryEx& operator=(const CRegistryEx&) = delete;
    virtual ~CRegistryEx();

    // Non-zero when the key is open.
    int OpenOnly(HKEY root, const char* subKey, unsigned long access);
    long GetDWord(const char* name, long defaultValue);
    // The text is valid until the next call.
    const char* GetValue(const char* name, const char* defaultText, unsigned long type);
    virtual void Close();

private:
    CRegApi m_key;
    char m_text[1024] = {};
};
