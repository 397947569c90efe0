#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the program: the wizard when a display is there,
# otherwise a publication of the bundled samples from the command line.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DGALVISTA_TESTS=OFF >/dev/null
cmake --build build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/galvistahtml "$@"
fi
out="${GALVISTA_OUT:-$HOME/GalvistaHTML-sample}"
mkdir -p "$out"
exec build/bin/galvista-publish --source samples --dest "$out" "$@"
