#!/usr/bin/env bash
# Prints the folder that holds OpenSSL's libcrypto for Windows (Libeay32.dll and include/).
# Debian has no Windows build, so the first call makes one from Debian's source package.
set -euo pipefail
source "$(dirname "$0")/common.sh"

result=$CACHE/openssl

# Source entries are derived from the machine's own into a private folder, which leaves its settings alone.
download_source() {
    mkdir -p apt/sources apt/lists/partial apt/cache
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ ! -f $file ]] || sed -n 's/^deb[[:space:]]/deb-src /p' "$file" >"apt/sources/${file##*/}"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ ! -f $file ]] || sed 's/^Types:.*/Types: deb-src/' "$file" >"apt/sources/${file##*/}"
    done
    local apt=(apt-get -o Dir::Etc::sourceparts="$PWD/apt/sources" -o Dir::Etc::sourcelist=/dev/null
        -o Dir::State::lists="$PWD/apt/lists" -o Dir::Cache="$PWD/apt/cache")
    "${apt[@]}" update >>log 2>&1 || true
    quietly log "${apt[@]}" source --download-only --tar-only openssl
}

compile() {
    mkdir source
    tar -xf openssl_*.orig.tar.gz -C source --strip-components=1
    cd source
    quietly ../log ./Configure mingw64 shared no-tests no-asm no-engine no-module no-dso no-ui-console no-sock \
        --cross-compile-prefix=x86_64-w64-mingw32- -D_WIN32_WINNT=0x0502
    quietly ../log make build_generated
    quietly ../log make -j "$(nproc)" libcrypto-3-x64.dll
}

lock openssl
if [[ ! -d $result ]]; then
    say "Building OpenSSL for Windows (once, about a minute)"
    work=$(mktemp -d "$CACHE/openssl.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    download_source
    compile
    mkdir -p ../result/include
    cp -r include/openssl ../result/include/
    x86_64-w64-mingw32-strip -o ../result/Libeay32.dll libcrypto-3-x64.dll
    mv ../result "$result"
fi
echo "$result"
