#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What colour management costs the JPEG job of bench/publish.sh (thumbnails within 100x100,
# full-size copies within 800x800, quality 75): the large corpus photos published by an earlier
# build and by this one, and the same photos with a Display P3 profile put in front of their
# unchanged JPEG data, published by this one. Interleaved rounds; medians of wall and CPU time.
#
#   bench/profile_cost.sh BUILD_DIR BEFORE_BUILD_DIR [ROUNDS]   (default 7 rounds)
#   BEFORE_BUILD_DIR: a build of a commit without colour management, e.g.
#     git worktree add ../before <commit> && cmake -S ../before -B ../before/build -G Ninja &&
#     ninja -C ../before/build galvista-publish
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
after="$(cd "$1" && pwd)/bin/galvista-publish"
before="$(cd "$2" && pwd)/bin/galvista-publish"
rounds="${3:-7}"
photos="$root/../shared/corpus/photos-large"
profile_source="$root/../shared/corpus/modern/icc/display-p3-v4_iphone_gainmap.jpg"
# Both builds publish with the earlier build's Classic style, so they write the same files.
style="$(dirname "$before")/###Classic"
for exe in "$after" "$before"; do
    [ -x "$exe" ] || { echo "no $exe: build first" >&2; exit 1; }
done
[ -d "$style" ] || { echo "no $style: build the earlier tree's styles too" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/plain" "$work/tagged"
find "$photos" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -exec ln -s {} "$work/plain/" \;
# The profile goes in as one APP2 segment right after SOI; every other byte stays. Photos that
# carry a profile already keep theirs and are left out of the tagged set.
/usr/bin/python3 - "$photos" "$profile_source" "$work/tagged" <<'PY'
import os, struct, sys
from PIL import Image
photos, profile_source, out = sys.argv[1:]
profile = Image.open(profile_source).info["icc_profile"]
segment = b"\xff\xe2" + struct.pack(">H", 2 + 14 + len(profile)) + b"ICC_PROFILE\0\x01\x01" + profile
for name in sorted(os.listdir(photos)):
    if not name.lower().endswith((".jpg", ".jpeg")):
        continue
    path = os.path.join(photos, name)
    if Image.open(path).info.get("icc_profile"):
        continue
    data = open(path, "rb").read()
    open(os.path.join(out, name), "wb").write(data[:2] + segment + data[2:])
PY
# The plain set holds the same photos as the tagged one.
for f in "$work/plain"/*; do [ -e "$work/tagged/$(basename "$f")" ] || rm "$f"; done

run() { # name exe folder -> appends "name<TAB>wall<TAB>cpu" to $work/times
    rm -rf "$work/out"
    /usr/bin/time -f "%e %U %S" -o "$work/t" "$2" --source "$3" --dest "$work/out" \
        --style "$style" --thumb 100x100 --max 800x800 --quality 75 >/dev/null 2>"$work/err" || {
        echo "$1 failed:" >&2; cat "$work/err" >&2; exit 1; }
    read -r wall user sys <"$work/t"
    awk -v n="$1" -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { print n "\t" w "\t" u + s }' \
        >>"$work/times"
}

for round in $(seq "$rounds"); do
    run "before, no profile" "$before" "$work/plain"
    run "now, no profile" "$after" "$work/plain"
    run "now, Display P3" "$after" "$work/tagged"
done

/usr/bin/python3 - "$work" "$rounds" "$(ls "$work/plain" | wc -l)" <<'PY'
import os, statistics, sys
work, rounds, count = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = {}
for line in open(os.path.join(work, "times")):
    name, wall, cpu = line.rstrip("\n").split("\t")
    rows.setdefault(name, []).append((float(wall), float(cpu)))
med = {n: tuple(statistics.median(v[i] for v in r) for i in range(2)) for n, r in rows.items()}
base = med["before, no profile"]
print(f"{count} large JPEG photos, thumbnails 100x100, full-size 800x800, quality 75, "
      f"{os.cpu_count()} cores, medians of {rounds} interleaved rounds")
print(f"{'run':<22}{'wall s':>8}{'cpu s':>8}{'wall/before':>13}{'cpu/before':>12}")
for name, (wall, cpu) in med.items():
    print(f"{name:<22}{wall:>8.2f}{cpu:>8.2f}{wall / base[0]:>13.3f}{cpu / base[1]:>12.3f}")
PY
