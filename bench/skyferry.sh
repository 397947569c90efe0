#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Skyferry's upload beside lftp's "mirror -R" to a vsftpd on 127.0.0.1: 1,000 files of 20 KB,
# and the large photos of the corpus. Rounds alternate the two clients; each upload goes into
# an empty folder and is checked byte for byte afterwards. Prints every round, then the
# medians of wall time and peak memory; the targets are at most 1.0 x lftp's time for
# the small files, 1.05 x for the photos, and 30 MB of peak memory.
#
#   bench/skyferry.sh BUILD_DIR [ROUNDS]    (BUILD_DIR configured with -DGALVISTA_BENCH=ON)
set -euo pipefail
. "$(dirname "$0")/local_vsftpd.sh"
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [ROUNDS]" >&2; exit 2; }
build="$(cd "$1" && pwd)"
rounds="${2:-5}"
tool="$build/bin/bench_skyferry_upload"
photos="$root/../shared/corpus/photos-large"
[ -x "$tool" ] || { echo "no $tool: build the target bench_skyferry_upload" >&2; exit 1; }
command -v lftp >/dev/null || { echo "no lftp: tools/install-deps.sh --bench" >&2; exit 1; }

work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import os, random, sys
small = os.path.join(sys.argv[1], "small")
os.makedirs(small)
rng = random.Random(7)
for i in range(1000):
    with open(os.path.join(small, f"file{i:04}.bin"), "wb") as out:
        out.write(rng.randbytes(20 * 1024))
PY

start_vsftpd "$work"

/usr/bin/python3 - "$tool" "$port" "$work" "$photos" "$rounds" <<'PY'
import filecmp, os, shutil, statistics, subprocess, sys, time

tool, port, work, photos, rounds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
root = os.path.join(work, "root")
sets = [("1000 x 20 KB", os.path.join(work, "small"), 1.0)]
if os.path.isdir(photos):
    sets.append(("large photos", photos, 1.05))
else:
    print(f"no {photos}: photos left out")

def run(argv):
    start = time.monotonic()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.monotonic() - start
    err = child.stderr.read().decode(errors="replace")
    if status != 0:
        sys.exit(f"{argv[0]} failed: {err}")
    return elapsed, usage.ru_maxrss / 1024.0

def check(folder, dest):
    names = sorted(os.listdir(folder))
    match, mismatch, errors = filecmp.cmpfiles(folder, dest, names, shallow=False)
    if mismatch or errors:
        sys.exit(f"upload differs: {mismatch[:3]} {errors[:3]}")

for label, folder, limit in sets:
    ours, theirs, memory = [], [], []
    for r in range(rounds):
        for client in ("skyferry", "lftp") if r % 2 == 0 else ("lftp", "skyferry"):
            dest = f"{client}{r}"
            if client == "skyferry":
                t, m = run([tool, f"ftp://anonymous@127.0.0.1:{port}/{dest}", folder])
                ours.append(t)
                memory.append(m)
            else:
                t, _ = run(["lftp", "-u", "anonymous,", "-e",
                            f"set ftp:passive-mode off; mirror -R --no-perms '{folder}' '{dest}'; quit",
                            f"ftp://127.0.0.1:{port}"])
                theirs.append(t)
            check(folder, os.path.join(root, dest))
            shutil.rmtree(os.path.join(root, dest))
        print(f"{label}, round {r + 1}: skyferry {ours[-1]:.3f} s ({memory[-1]:.1f} MB), "
              f"lftp {theirs[-1]:.3f} s")
    ratio = statistics.median(ours) / statistics.median(theirs)
    print(f"{label}: median skyferry {statistics.median(ours):.3f} s, lftp "
          f"{statistics.median(theirs):.3f} s, ratio {ratio:.3f} (limit {limit}), "
          f"peak memory median {statistics.median(memory):.1f} MB (limit 30)")
PY
