#!/usr/bin/env bash
# Checks that each folder of src/ includes only the folders below it, and nothing of the stand-ins or the tests.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A below=(
    [app]='conversion|settings|store|security|frame|platform|sdk'
    [conversion]='store|security|frame|platform|sdk'
    [settings]='store|security|frame|platform|sdk'
    [store]='security|frame|platform|sdk'
    [security]='frame|platform|sdk'
    [frame]='platform|sdk'
    [platform]='platform'
)

status=0
for folder in *; do
    if grep -rn '^#include "' "$folder" | grep -vE "#include \"($folder|${below[$folder]})/"; then
        status=1
    fi
done
exit $status
