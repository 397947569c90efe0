#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch DESTDIR with `cmake --install` and checks the result.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION PROGRAM_FOLDER_BELOW_PREFIX
set -euo pipefail
build=$1 source=$2 version=$3 folder_below_prefix=$4
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/galvista-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

if ! DESTDIR=$scratch/root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi
"$here/check_installed.sh" "$scratch/root" /usr "$source" "$version" "$folder_below_prefix"
