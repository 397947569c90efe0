#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares what a library exports with the functions and variables its header declares.
#   check_exports.sh extra LIBRARY HEADER     fails on exports the header does not declare
#                                             (the kit, platform code, codec libraries, C++)
#   check_exports.sh missing LIBRARY HEADER   fails on declarations the library does not export
set -eu
check=$1
library=$2
header=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep 'RASTELLA_API' "$header" | grep -v '#define' |
    sed -E 's/\(.*//; s/\[.*//; s/;.*//; s/.*[ *]([A-Za-z_][A-Za-z0-9_]*)$/\1/' |
    sort -u >"$work/declared"
nm -D --defined-only "$library" | awk '{print $NF}' | sort -u >"$work/exported"
case $check in
extra) found=$(comm -13 "$work/declared" "$work/exported") ;;
missing) found=$(comm -23 "$work/declared" "$work/exported") ;;
*) echo "usage: $0 extra|missing LIBRARY HEADER" >&2; exit 2 ;;
esac
if [ -n "$found" ]; then
    echo "$check:" $found
    exit 1
fi
echo "no $check exports among $(wc -l <"$work/exported") exported, $(wc -l <"$work/declared") declared"
