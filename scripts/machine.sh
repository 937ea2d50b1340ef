#!/usr/bin/env bash
# Throw-away Windows machines, as Wine prefixes.
#
#   machine.sh prepare                     makes the templates, once
#   machine.sh run MACHINE PROGRAM [ARG]   runs a Windows program on a new machine, then destroys the machine
#
# MACHINE is xp64 (Windows 5.2, with the folder layout of its time), vista, win7 or win10. With the suffix "-ja" it
# runs in code page 932.
set -euo pipefail
source "$(dirname "$0")/common.sh"

# Named after this script's content, so that a change here never meets templates made before it.
templates=$CACHE/machines-$(cksum <"$0" | cut -d' ' -f1)

export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
export USER=Admin LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# The system folder is most of a prefix and nothing writes to it, so copies share it through hard links.
clone() {
    local from=$1 to=$2
    mkdir -p "$to/drive_c"
    find "$from" -mindepth 1 -maxdepth 1 ! -name drive_c ! -name wineserver -exec cp -a -t "$to" {} +
    find "$from/drive_c" -mindepth 1 -maxdepth 1 ! -name windows -exec cp -a -t "$to/drive_c" {} +
    cp -al "$from/drive_c/windows" "$to/drive_c/"
}

set_value() {
    quietly "$templates/log" wine reg add "$1" /v "$2" /t "${4:-REG_SZ}" /d "$3" /f
}

make_base() {
    export WINEPREFIX=$templates/base
    # Wine links a user's document folders into the home folder, which must not be the developer's.
    HOME=$templates quietly "$templates/log" wineboot --init
    set_value 'HKCU\Software\Wine\Drivers' Graphics null
    # Each would be started with every machine, and nothing here uses them.
    for service in Eventlog NDIS nsiproxy PlugPlay winebus winehid wineusb; do
        set_value "HKLM\\System\\CurrentControlSet\\Services\\$service" Start 4 REG_DWORD
    done
    wineserver -w
    echo disable >"$WINEPREFIX/.update-timestamp"
    echo 1234abcd >"$WINEPREFIX/drive_c/.windows-serial"
    find "$WINEPREFIX/drive_c/users" -type l -delete
}

use_old_folder_layout() {
    local profiles='C:\Documents and Settings' folders='Software\Microsoft\Windows\CurrentVersion\Explorer'
    local list='HKLM\Software\Microsoft\Windows NT\CurrentVersion\ProfileList'
    mkdir -p "$WINEPREFIX/drive_c/Documents and Settings/"{"All Users","$USER"}"/"{"Application Data",Temp}
    set_value "$list" ProfilesDirectory "$profiles" REG_EXPAND_SZ
    set_value "$list" ProgramData "$profiles\\All Users\\Application Data" REG_EXPAND_SZ
    set_value "HKLM\\$folders\\User Shell Folders" 'Common AppData' "$profiles\\All Users\\Application Data"
    set_value "HKCU\\$folders\\User Shell Folders" AppData "$profiles\\$USER\\Application Data"
}

make_template() {
    export WINEPREFIX=$templates/$1
    clone "$templates/base" "$WINEPREFIX"
    if [[ $1 == xp64 ]]; then
        use_old_folder_layout
    else
        ln -s ../ProgramData "$WINEPREFIX/drive_c/users/All Users"
    fi
    set_value 'HKCU\Software\Wine' Version "${1/xp64/winxp64}"
    wineserver -w
}

prepare() {
    lock machines
    [[ ! -e $templates/ready ]] || return 0
    say "Making the Wine templates (once, about half a minute)"
    rm -rf "$templates"
    mkdir -p "$templates"
    quietly "$templates/log" localedef -i ja_JP -f UTF-8 "$templates/ja_JP.UTF-8"
    make_base
    local machine jobs=()
    for machine in xp64 vista win7 win10; do
        make_template "$machine" &
        jobs+=($!)
    done
    for job in "${jobs[@]}"; do
        wait "$job"
    done
    touch "$templates/ready"
}

destroy() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    # Debian's Wine keeps the server's socket in a temporary folder, whose name it notes in the prefix.
    [[ ! -s $WINEPREFIX/wineserver ]] || rm -rf "/tmp/$(<"$WINEPREFIX/wineserver")"
    rm -rf "$WINEPREFIX"
}

run() {
    local machine=$1
    shift
    local locale=()
    [[ $machine != *-ja ]] || locale=(LOCPATH="$templates" LC_ALL=ja_JP.UTF-8)
    WINEPREFIX=$(mktemp -d "$templates/run.XXXXXX")
    export WINEPREFIX
    trap destroy EXIT
    clone "$templates/${machine%-ja}" "$WINEPREFIX"
    env "${locale[@]}" wine "$@"
}

case "${1:-}" in
prepare | run) "$@" ;;
*) sed -n '2,8s/^# \?//p' "$0" >&2 && exit 2 ;;
esac
