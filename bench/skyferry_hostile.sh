#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a hostile record of earlier uploads costs an upload, to a vsftpd on 127.0.0.1: a
# folder of 100 small files goes to a server whose .galvista-upload lists 5.2 million files
# (64 MB), then to one whose record is a 1 GB file. Each upload runs under /usr/bin/time;
# prints its wall time, its peak memory, and the next upload's (which goes by the record the
# first one wrote).
#
#   bench/skyferry_hostile.sh BUILD_DIR    (BUILD_DIR configured with -DGALVISTA_BENCH=ON)
set -euo pipefail
. "$(dirname "$0")/local_vsftpd.sh"
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build="$(cd "$1" && pwd)"
tool="$build/bin/bench_skyferry_upload"
[ -x "$tool" ] || { echo "no $tool: build the target bench_skyferry_upload" >&2; exit 1; }

work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

start_vsftpd "$work"
mkdir -p "$work/root/millions" "$work/root/gigabyte" "$work/gallery"

/usr/bin/python3 - "$tool" "$port" "$work" <<'PY'
import os, subprocess, sys

tool, port, work = sys.argv[1], sys.argv[2], sys.argv[3]
gallery = os.path.join(work, "gallery")
for i in range(100):
    with open(os.path.join(gallery, "p%03d.jpg" % i), "wb") as out:
        out.write(os.urandom(2000))

entries = 5_200_000
with open(os.path.join(work, "root", "millions", ".galvista-upload"), "w") as out:
    out.write("galvista-upload 1\n")
    line = "7 0 - %x\n"
    for start in range(0, entries, 100_000):
        out.write("".join(line % i for i in range(start, min(entries, start + 100_000))))
    out.write("end %d\n" % entries)
with open(os.path.join(work, "root", "gigabyte", ".galvista-upload"), "wb") as out:
    out.truncate(1 << 30)

def upload(dest):
    timed = subprocess.run(["/usr/bin/time", "-f", "%e %M", tool,
                            f"ftp://anonymous@127.0.0.1:{port}/{dest}", gallery],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds, kilobytes = timed.stderr.strip().splitlines()[-1].split()
    return timed.returncode, float(seconds), int(kilobytes) // 1024

for dest, what in (("millions", "5.2 million entries, 64 MB"), ("gigabyte", "1 GB")):
    size = os.path.getsize(os.path.join(work, "root", dest, ".galvista-upload"))
    status, seconds, megabytes = upload(dest)
    print(f"record of {what} ({size} bytes): exit {status}, {seconds:.2f} s, peak {megabytes} MB")
    status, seconds, megabytes = upload(dest)
    print(f"  next upload: exit {status}, {seconds:.2f} s, peak {megabytes} MB")
PY
