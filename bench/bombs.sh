#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Publishes a folder of decompression and CPU bombs: an RLE8 BMP of about 1 KB that claims
# 18000x18000 pixels, four PNGs of 18000x18000 of about 1 MB each, and a progressive JPEG that
# repeats one scan 20,000 times, and the HEIF and WebP bombs bench/make_modern_bombs.py writes
# (a HEVC stream larger than its item says, 10,000 items, a 13 MB colour profile, a 16384x16384
# grid of one tile, two animations on an 11000x11000 canvas). The files are generated once into
# a cache folder. Prints wall time, peak memory and exit status of one run over the whole folder
# (or the files PATTERN selects) and of one run over each file alone; what is asked: at most
# 1.5 GB at the peak and 10 s for each file.
#
#   bench/bombs.sh [BUILD_DIR] [TIMEOUT_S] [PATTERN]   (defaults: build, 300, every file; cache:
#                                            $GALVISTA_BENCH_CACHE or $TMPDIR/galvista-bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
limit="${2:-300}"
pattern="${3:-*}"
publish="$build/bin/galvista-publish"
[ -x "$publish" ] || { echo "no $publish: build first" >&2; exit 1; }
cache="${GALVISTA_BENCH_CACHE:-${TMPDIR:-/tmp}/galvista-bench}/bombs"
mkdir -p "$cache"

/usr/bin/python3 - "$cache" <<'PY'
import io, os, struct, sys, zlib
from PIL import Image

cache = sys.argv[1]
side = 18000

def exists(name):
    return os.path.exists(os.path.join(cache, name))

def write(name, data):
    path = os.path.join(cache, name)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.rename(path + ".part", path)

# RLE8: a few runs, then the end-of-bitmap code; the rest of the picture is implied.
if not exists("rle.bmp"):
    pixels = bytes([255, 1]) * 4 + bytes([0, 1])
    offset = 14 + 40 + 256 * 4
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    write("rle.bmp", head + info + bytes(256 * 4) + pixels)

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

if not all(exists(f"big{k}.png") for k in range(4)):
    deflate = zlib.compressobj(9)
    row = bytes(1 + side * 3)
    idat = b"".join(deflate.compress(row) for _ in range(side)) + deflate.flush()
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
    for k in range(4):
        write(f"big{k}.png", png)

# A progressive JPEG whose first AC scan comes 20,000 times: every copy walks all the blocks.
if not exists("scans.jpg"):
    out = io.BytesIO()
    Image.new("RGB", (4000, 4000), (128, 128, 128)).save(out, "JPEG", progressive=True, quality=90)
    data = out.getvalue()
    pos, scans = 2, []
    while pos < len(data):
        marker = data[pos + 1]
        if marker == 0xD9:
            break
        end = pos + 2 + struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker == 0xDA:  # the scan's data runs to the next marker that is not a stuffed byte
            while not (data[end] == 0xFF and data[end + 1] != 0 and not 0xD0 <= data[end + 1] <= 0xD7):
                end += 1
            ns = data[pos + 4]
            scans.append((pos, end, data[pos + 5 + 2 * ns], data[pos + 7 + 2 * ns] >> 4))
        pos = end
    start, end, _, _ = next(s for s in scans if s[2] > 0 and s[3] == 0)
    write("scans.jpg", data[:end] + data[start:end] * 19999 + data[end:])
PY

/usr/bin/python3 "$root/bench/make_modern_bombs.py" "$cache"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Peak memory is the process's own high-water mark, read while it runs: a run the limit ends
# still reports it.
run() { # name folder
    local name=$1 folder=$2 status=0 start peak=0 hwm wall pid
    start=$(date +%s.%N)
    "$publish" --source "$folder" --dest "$work/out-$name" --thumb 100x100 --max 800x800 \
        --quality 75 >/dev/null 2>"$work/err" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
        if awk -v s="$start" -v n="$(date +%s.%N)" -v l="$limit" 'BEGIN { exit !(n - s > l) }'; then
            kill -TERM "$pid" 2>/dev/null || true
            sleep 5
            kill -KILL "$pid" 2>/dev/null || true
            break
        fi
        sleep 0.1
    done
    wait "$pid" || status=$?
    wall=$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%.2f", n - s }')
    awk -v s="$start" -v n="$(date +%s.%N)" -v l="$limit" 'BEGIN { exit !(n - s > l) }' &&
        wall=">$limit"
    printf '%-22s %8s s %9.1f MB  status %3d  %s skipped\n' "$name" "$wall" \
        "$(awk -v r="$peak" 'BEGIN { print r / 1024 }')" "$status" "$(grep -c skipped "$work/err" || true)"
    rm -rf "$work/out-$name"
}
echo "bombs in $cache; $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg); limit $limit s"
echo "(wall >limit: ended by the limit; asked: <= 1536 MB at the peak, <= 10 s a file)"
mkdir -p "$work/all"
for f in "$cache"/$pattern; do ln -s "$f" "$work/all/"; done
run all "$work/all"
for f in "$cache"/$pattern; do
    name="$(basename "$f")"
    mkdir -p "$work/alone-$name"
    ln -s "$f" "$work/alone-$name/"
    run "$name" "$work/alone-$name"
done
