#!/usr/bin/env bash
# Runs make in a minimal Debian chroot, so that a release other than the host's
# (or a clean install of the host's) cannot break unseen.
#
#   debian-chroot.sh SUITE DIR PACKAGES -- MAKE-ARGUMENTS...
#
# DIR keeps the chroot between runs. It is made anew (debootstrap --variant=minbase
# from MIRROR, then PACKAGES) when it is missing or was made for another suite,
# mirror or package list. The project's files (tracked and untracked, not build/)
# are copied to /tarvix on each run, and make runs there as root with a bare
# environment: no LANG, no LC_ALL, no display, no session bus.
set -euo pipefail

# All in one function, read whole before it runs: an edit of this file while
# a run goes on cannot change what that run does.
main() {
    usage() {
        sed -n '4,5p' "$0" >&2
        exit 2
    }
    [ $# -ge 4 ] || usage
    suite=$1 dir=$2 packages=$3
    shift 3
    [ "$1" = -- ] || usage
    shift

    if [ "$(id -u)" != 0 ]; then
        exec sudo "$0" "$suite" "$dir" "$packages" -- "$@"
    fi

    if ! command -v debootstrap >/dev/null; then
        echo "Installing debootstrap (waiting up to 15 min for another apt to finish)"
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends debootstrap
    fi
    src=$(cd "$(dirname "$0")/.." && pwd)
    # The archive the host uses, unless told otherwise.
    mirror=${MIRROR:-http://deb.debian.org/debian}
    jobs=${JOBS:-$(nproc)}
    mkdir -p "$(dirname "$dir")"
    dir=$(cd "$(dirname "$dir")" && pwd)/$(basename "$dir")
    # One run at a time in a chroot that several clones may share.
    exec 9>"$dir.lock"
    flock 9 || { echo "$dir: cannot lock it" >&2; exit 1; }
    stamp=$(printf '%s\n' "$suite" "$mirror" $packages | sha256sum | cut -d' ' -f1)

    mounted=()
    unmount_all() {
        local i
        for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
            umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
        done
        mounted=()
    }
    trap unmount_all EXIT
    trap 'exit 130' INT TERM

    mount_into() {
        local root=$1
        # A mount left by a killed run is taken down first, never doubled.
        leftovers "$root" && { echo "$root: mounts left by an earlier run:"; leftovers_list "$root"; }
        leftovers_list "$root" | sort -r | while read -r m; do umount "$m" || umount -l "$m"; done
        mount -t proc proc "$root/proc" && mounted+=("$root/proc")
        mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys")
        mount --bind /dev "$root/dev" && mounted+=("$root/dev")
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts" && mounted+=("$root/dev/pts")
        mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm" && mounted+=("$root/dev/shm")
    }
    leftovers_list() { findmnt -rn -o TARGET | grep -F -- "$1/" || true; }
    leftovers() { [ -n "$(leftovers_list "$1")" ]; }

    in_chroot() {
        chroot "$dir" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive "$@"
    }

    remove_tree() {
        [ -e "$1" ] || return 0
        if leftovers "$1"; then
            echo "$1: still has mounts, not removing it" >&2
            exit 1
        fi
        rm -rf --one-file-system "$1"
    }

    if [ "$(cat "$dir/.tarvix-chroot" 2>/dev/null)" != "$stamp" ]; then
        echo "== Debian $suite chroot in $dir (debootstrap from $mirror)"
        # A base system that an interrupted run left is used again.
        base="$suite $mirror"
        if [ "$(cat "$dir.new/.tarvix-base" 2>/dev/null)" != "$base" ]; then
            remove_tree "$dir.new"
            debootstrap --variant=minbase "$suite" "$dir.new" "$mirror"
            echo "$base" >"$dir.new/.tarvix-base"
        fi
        cp /etc/resolv.conf "$dir.new/etc/resolv.conf"
        old=$dir
        dir=$dir.new
        mount_into "$dir"
        in_chroot apt-get update -q
        # shellcheck disable=SC2086
        in_chroot apt-get install -y -q --no-install-recommends $packages
        in_chroot apt-get clean
        unmount_all
        echo "$stamp" >"$dir/.tarvix-chroot"
        dir=$old
        remove_tree "$dir"
        mv "$dir.new" "$dir"
    fi

    echo "== make $* in the Debian $suite chroot ($(cat "$dir/etc/debian_version"))"
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    remove_tree "$dir/tarvix"
    mkdir "$dir/tarvix"
    (cd "$src" && git ls-files -z --cached --others --exclude-standard | grep -zv '^build/' |
        xargs -0 tar -c --no-recursion --ignore-failed-read -f - 2>/dev/null) | tar -x -C "$dir/tarvix" -f -
    mount_into "$dir"
    in_chroot make -C /tarvix JOBS="$jobs" "$@"
}

main "$@"
exit
