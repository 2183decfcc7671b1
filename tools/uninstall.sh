#!/bin/bash
# Takes away the files that one `make install` put in place, by the list of
# them kept beside the build, and its own folder of documents. The shared
# folders (bin, share/icons/...) stay, empty or not:
#
#   [DESTDIR=STAGE] tools/uninstall.sh LIST
#
# The list names the files as under the prefix; a DESTDIR that staged the
# install stands before each, as it did for make install.
set -u
list="$1"
if ! [ -f "$list" ]; then
    echo "Nothing to uninstall: $list is missing (make install writes it)." >&2
    exit 1
fi
fail=0
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    file="${DESTDIR:-}$file"
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file" && echo "removed $file" || fail=1
    fi
    case "$file" in
        */doc/tarvix/*) rmdir -- "$(dirname -- "$file")" 2>/dev/null ;;
    esac
done <"$list"
[ "$fail" = 0 ] && rm -f -- "$list"
exit "$fail"
