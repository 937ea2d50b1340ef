# Shared by ./dev and the scripts beside this file.

# Downloads, OpenSSL and the Wine templates outlive a checkout.
CACHE=${PFMORPHR_CACHE:-${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/pfmorphr}

say() {
    printf '==> %s\n' "$*" >&2
}

# quietly LOG COMMAND...: keeps the command's output out of sight unless it fails.
quietly() {
    local log=$1
    shift
    "$@" >>"$log" 2>&1 || {
        tail -n 40 "$log" >&2
        return 1
    }
}

# lock NAME: waits until no other run is filling that part of the cache. Held until the script ends.
lock() {
    mkdir -p "$CACHE"
    exec 9>"$CACHE/$1.lock"
    flock 9
}

install_packages() {
    local package missing=() as_root=()
    for package; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    say "Installing ${missing[*]}"
    ((EUID == 0)) || as_root=(sudo)
    # One unreachable source among the machine's own must not stop us; the install fails if it matters.
    "${as_root[@]}" apt-get -qq update >&2 || true
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -qq install -y --no-install-recommends "${missing[@]}" >/dev/null
}
