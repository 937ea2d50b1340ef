#!/usr/bin/env bash
# check-image.sh PROGRAM: checks what the executable promises in its headers, imports and exports.
set -euo pipefail

dump=$(x86_64-w64-mingw32-objdump -p "$1")
status=0

complain() {
    echo "$1: $2" >&2
    status=1
}

for property in 'file format pei-x86-64' '\(Windows GUI\)' 'DYNAMIC_BASE' 'NX_COMPAT' \
    'MajorSubsystemVersion\s+5' 'MinorSubsystemVersion\s+2'; do
    grep -qE "$property" <<<"$dump" || complain "missing from the headers" "$property"
done

# Bound at start: only kernel32 and Windows' known libraries, which the loader takes from the system folder whatever
# folder the program was started from. Any other library is bound on first use, by its full path.
foreign=$(sed -n 's/.*DLL Name: //p' <<<"$dump" |
    grep -viE '^(advapi32|kernel32|msvcrt|ole32|oleaut32|shell32|shlwapi|user32)\.dll$' || true)
[[ -z $foreign ]] || complain "bound at start" "$foreign"

# The headers hide later functions from our own code, but not from the C and C++ runtimes.
too_new=$(awk '/^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print $3 }' <<<"$dump" |
    grep -E '_s$|_l$|GetTickCount64|SRWLock|ConditionVariable|InitOnce|ByHandleEx|SetFileInformation|Precise|RegGetValue|RegDeleteTree|SetDefaultDllDirectories|AddDllDirectory|RemoveDllDirectory' || true)
[[ -z $too_new ]] || complain "not in Windows 5.2" "$too_new"

# objdump counts the ordinals from 0.
exports=$(sed -n '/Ordinal\/Name Pointer/,/^$/s/^\t\[ *\([0-9]*\)\] /\1 /p' <<<"$dump" | sort -n | x86_64-w64-mingw32-c++filt -p)
[[ $exports == "0 CEncrypter::CEncrypter
1 CEncrypter::~CEncrypter
2 CEncrypter::DecryptString
3 CEncrypter::DecryptValue
4 CEncrypter::EncryptString
5 CEncrypter::EncryptValue" ]] || complain "exports" "$exports"

exit $status
