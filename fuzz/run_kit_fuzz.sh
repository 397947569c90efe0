#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes opening and drawing, seeded from the image corpus, niced and bounded.
#   fuzz/run_kit_fuzz.sh [BUILD_DIR] [SECONDS]   (default /tmp/build-fuzz, 1800)
# BUILD_DIR is a clang build with -DGALVISTA_FUZZ=ON (see fuzz/CMakeLists.txt). The growing
# corpus stays in BUILD_DIR/fuzz-corpus between runs; findings land in BUILD_DIR/fuzz-findings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-/tmp/build-fuzz}" && pwd)"
seconds="${2:-1800}"
target="$build/bin/fuzz_kit_open_draw"
[ -x "$target" ] || { echo "no $target: build the fuzz target first" >&2; exit 1; }

# Seeds: the small files of the corpus and of the tests' HEIF, AVIF, WebP and ICC pictures, flat,
# named by content, and small HEIF files of the shapes the bombs bench uses (many items, a grid,
# an overlay, a colour profile, a sequence header larger than its item) with a dictionary of
# HEIF's box names, so that mutations reach the item and grid paths.
seeds="$build/fuzz-seeds"
mkdir -p "$seeds" "$build/fuzz-corpus" "$build/fuzz-findings"
find "$root/../shared/corpus" "$root/tests/data/modern" -type f -size -64k \
    ! -name '*.txt' ! -name '*.md' ! -name '*.html' ! -name 'LICENSE*' ! -name 'README*' \
    ! -name 'COPYRIGHT*' -print0 |
    while IFS= read -r -d '' f; do cp "$f" "$seeds/$(md5sum <"$f" | cut -c1-16)"; done
/usr/bin/python3 "$root/bench/make_modern_bombs.py" --small "$seeds"

# Niced beside builds, the slowest real decodes (a few seconds alone) can take ten times as long.
exec nice -n 10 "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/" -dict="$root/fuzz/heif.dict" \
    "$build/fuzz-corpus" "$seeds"
