#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DGALVISTA_TESTS=OFF >/dev/null
cmake --build build
out="${GALVISTA_OUT:-$HOME/GalvistaHTML-sample}"
mkdir -p "$out"
exec build/bin/galvista-publish --source samples --dest "$out" "$@"
