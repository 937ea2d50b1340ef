#!/usr/bin/env bash
# Runs clang-tidy over the sources, with the checks of .clang-tidy. Build first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
install_packages clang-tidy

# clang does not know where the cross compiler keeps its C++ headers, nor all of its warnings and attributes.
arguments=(--target=x86_64-w64-mingw32 -Wno-unknown-warning-option -Wno-ignored-attributes -Wno-error)
while read -r folder; do
    arguments+=("-isystem$folder")
done < <(x86_64-w64-mingw32-g++-win32 -E -x c++ -v /dev/null 2>&1 | grep '^ /.*/c++')

find src standins tests -name '*.cpp' -print0 |
    xargs -0 -n 1 -P "$(nproc)" clang-tidy -p build --quiet "${arguments[@]/#/--extra-arg=}" 2>/dev/null
