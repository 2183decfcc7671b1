#!/bin/bash
# Installs those of the named Debian packages that are missing, as root or
# through sudo:
#
#   tools/install-packages.sh PACKAGE...
#
# Another apt or dpkg at work (a fresh machine's automatic updates at its first
# boot) holds apt's locks; this waits for them up to APT_LOCK_SECONDS (900)
# instead of stopping at once, and says that it waits.
set -u
missing=()
for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} = 0 ] && exit 0

sudo=()
[ "$(id -u)" = 0 ] || sudo=(sudo)
wait_s="${APT_LOCK_SECONDS:-900}"
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o "DPkg::Lock::Timeout=$wait_s")
echo "Installing ${#missing[@]} packages: ${missing[*]}"
echo "(apt waits up to $wait_s s for another apt or dpkg to finish)"

# apt-get update does not wait for the lock of the package lists by itself.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
deadline=$((SECONDS + wait_s))
told=0
until "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -q update >"$log" 2>&1 </dev/null; do
    # apt's own words, in English by LC_ALL=C.
    if grep -q "Could not get lock" "$log" && [ "$SECONDS" -lt "$deadline" ]; then
        if [ "$told" = 0 ]; then
            echo "Waiting for another apt to let go of the package lists: $(grep -m1 'Could not get lock' "$log")"
            told=1
        fi
        sleep 5
        continue
    fi
    cat "$log" >&2
    exit 1
done
cat "$log"
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
