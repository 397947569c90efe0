#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long galvista-publish takes to end after SIGINT: each trial publishes FOLDER into an empty
# destination (full-size copies at full size, the heaviest saves), sends SIGINT at a different
# moment of the run, and times the signal to the process's exit. Each trial also checks the exit
# status (130) and that the destination holds nothing afterwards. Prints every trial, then the
# median and the maximum; the target is 1 s at most.
#
#   bench/cancel.sh BUILD_DIR [FOLDER]    (FOLDER default: the corpus's large photos)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [FOLDER]" >&2; exit 2; }
build="$(cd "$1" && pwd)"
folder="${2:-$root/../shared/corpus/photos-large}"
publish="$build/bin/galvista-publish"
[ -x "$publish" ] || { echo "no $publish: build first" >&2; exit 1; }
[ -d "$folder" ] || { echo "no folder $folder" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$publish" "$folder" "$work" <<'PY'
import os, signal, statistics, subprocess, sys, time

publish, folder, work = sys.argv[1:4]
# Moments after the first progress line, spread over the conversion and beyond.
delays = [0.0, 0.15, 0.4, 0.7, 1.0, 1.3, 1.7, 2.1, 2.6, 3.2, 3.9]
times = []
for trial, delay in enumerate(delays):
    dest = os.path.join(work, f"dest{trial}")
    child = subprocess.Popen([publish, "--source", folder, "--dest", dest],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    child.stderr.readline()  # "[  0%] Starting...": the run has begun
    time.sleep(delay)
    if child.poll() is not None:
        print(f"trial {trial:2}: the run ended before the signal; make the folder larger")
        continue
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    child.stderr.read()  # drain so that the child never blocks on a full pipe
    status = child.wait()
    elapsed = time.monotonic() - sent
    left = [os.path.join(d, f) for d, _, fs in os.walk(dest) for f in fs]
    left += [d for d, sub, fs in os.walk(dest) if d != dest]
    verdict = "ok" if status == 130 and not left else f"exit {status}, left {left[:3]}"
    print(f"trial {trial:2}: SIGINT {delay:4.2f} s into the run, exit after {elapsed * 1000:6.1f} ms  {verdict}")
    times.append(elapsed)
if times:
    print(f"{len(times)} trials over {folder}: median {statistics.median(times) * 1000:.1f} ms, "
          f"max {max(times) * 1000:.1f} ms (target: 1000 ms)")
PY
