#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sending only what changed, beside lftp's "mirror -R --only-newer", to a vsftpd on 127.0.0.1.
# A published gallery is generated (1,000 pictures with a full-size copy of 150 KB and a
# thumbnail of 10 KB, a page per picture, 50 index pages, the main page) and uploaded whole
# by both clients into folders of their own, untimed. Each round then changes one picture and
# adds one, and rewrites every page as an update does (the picture count on each changes);
# both clients send that change, in alternating order, and each copy is checked byte for byte.
# Prints every round, then the medians; the target is at most 1.0 x lftp's time.
#
#   bench/skyferry_sync.sh BUILD_DIR [ROUNDS]    (BUILD_DIR configured with -DGALVISTA_BENCH=ON)
set -euo pipefail
. "$(dirname "$0")/local_vsftpd.sh"
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [ROUNDS]" >&2; exit 2; }
build="$(cd "$1" && pwd)"
rounds="${2:-5}"
tool="$build/bin/bench_skyferry_upload"
[ -x "$tool" ] || { echo "no $tool: build the target bench_skyferry_upload" >&2; exit 1; }
command -v lftp >/dev/null || { echo "no lftp: tools/install-deps.sh --bench" >&2; exit 1; }

work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

start_vsftpd "$work"

/usr/bin/python3 - "$tool" "$port" "$work" "$rounds" <<'PY'
import filecmp, os, random, statistics, subprocess, sys, time

tool, port, work, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
gallery = os.path.join(work, "gallery")
pages = os.path.join(gallery, "pictures1")
os.makedirs(pages)
rng = random.Random(7)

def write(path, data):
    with open(path, "wb") as out:
        out.write(data)

def picture(i, seed):
    r = random.Random(seed * 100003 + i)
    write(os.path.join(pages, f"img_{i:04}.jpg"), r.randbytes(150 * 1024))
    write(os.path.join(pages, f"img_{i:04}_t.jpg"), r.randbytes(10 * 1024))

def write_pages(count):
    # Every page names the picture count, so each changes when a picture is added.
    for i in range(count):
        write(os.path.join(pages, f"img_{i:04}.htm"),
              (f"<html><body><img src=\"img_{i:04}.jpg\"> {i + 1} of {count}" + " " * 1500
               + "</body></html>\n").encode())
    for n in range(50):
        write(os.path.join(pages, f"indexpage{n}.htm"),
              (f"<html><body>index {n} of {count}" + " " * 3000 + "</body></html>\n").encode())
    write(os.path.join(gallery, "index.html"),
          f"<html><body>{count} pictures<a href=\"pictures1/indexpage0.htm\">go</a></body></html>\n"
          .encode())

count = 1000
for i in range(count):
    picture(i, 0)
write_pages(count)

def run(argv):
    start = time.monotonic()
    result = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit(f"{argv[0]} failed: {result.stderr.decode(errors='replace')}")
    return time.monotonic() - start

def ours(dest):
    return run([tool, f"ftp://anonymous@127.0.0.1:{port}/{dest}", gallery])

def lftp(dest):
    return run(["lftp", "-u", "anonymous,", "-e",
                f"set ftp:passive-mode off; mirror -R --no-perms --only-newer '{gallery}' '{dest}'; quit",
                f"ftp://127.0.0.1:{port}"])

def check(dest):
    for folder, sub in ((gallery, ""), (pages, "pictures1")):
        names = sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)))
        _, mismatch, errors = filecmp.cmpfiles(folder, os.path.join(work, "root", dest, sub),
                                               names, shallow=False)
        if mismatch or errors:
            sys.exit(f"{dest} differs: {mismatch[:3]} {errors[:3]}")

first = {"skyferry": ours("skyferry"), "lftp": lftp("lftp")}
for client in first:
    check(client)
print(f"first upload, {count * 3 + 51} files: skyferry {first['skyferry']:.2f} s, "
      f"lftp {first['lftp']:.2f} s (not compared)")

times = {"skyferry": [], "lftp": []}
for r in range(rounds):
    time.sleep(1.1)  # lftp compares times in whole seconds
    picture(r, r + 1)       # one changed
    picture(count, 0)       # one added
    count += 1
    write_pages(count)
    for client in ("skyferry", "lftp") if r % 2 == 0 else ("lftp", "skyferry"):
        times[client].append(ours(client) if client == "skyferry" else lftp(client))
        check(client)
    print(f"round {r + 1}: skyferry {times['skyferry'][-1]:.3f} s, lftp {times['lftp'][-1]:.3f} s")
a, b = statistics.median(times["skyferry"]), statistics.median(times["lftp"])
print(f"one changed and one added ({count} pictures): median skyferry {a:.3f} s, "
      f"lftp {b:.3f} s, ratio {a / b:.3f} (limit 1.0)")
PY
