#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The library exports exactly the functions and variables its header declares: nothing of the
# kit, the platform code, the codec libraries or C++, and nothing missing.
# Usage: check_exports.sh LIBRARY HEADER
set -eu
library=$1
header=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep 'RASTELLA_API' "$header" | grep -v '#define' |
    sed -E 's/\(.*//; s/\[.*//; s/;.*//; s/.*[ *]([A-Za-z_][A-Za-z0-9_]*)$/\1/' |
    sort -u >"$work/declared"
nm -D --defined-only "$library" | awk '{print $NF}' | sort -u >"$work/exported"
status=0
extra=$(comm -13 "$work/declared" "$work/exported")
missing=$(comm -23 "$work/declared" "$work/exported")
if [ -n "$extra" ]; then
    echo "exported but not declared in $(basename "$header"):" $extra
    status=1
fi
if [ -n "$missing" ]; then
    echo "declared but not exported:" $missing
    status=1
fi
[ "$status" -eq 0 ] && echo "$(wc -l <"$work/declared") exports match the header"
exit $status
