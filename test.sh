#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test.
# GALVISTA_SANITIZE=ON runs the suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
sanitize="${GALVISTA_SANITIZE:-OFF}"
dir=build-tests
[ "$sanitize" = "ON" ] && dir=build-asan
cmake -S . -B "$dir" -G Ninja -DGALVISTA_TESTS=ON -DGALVISTA_SANITIZE="$sanitize" >/dev/null
cmake --build "$dir"
cd "$dir"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j"$(nproc)" --timeout 900
