#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of a build with cpack, checks the dependencies dpkg-shlibdeps gave
# it, and checks its unpacked contents as an installed suite.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION PROGRAM_FOLDER_BELOW_PREFIX
set -euo pipefail
build=$1 source=$2 version=$3 folder_below_prefix=$4
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/galvista-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi
package=$(echo "$scratch"/out/*.deb)
failures=0
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || {
    echo "FAIL: the package's version is not $version" >&2
    failures=1
}
# What the programs link, as dpkg-shlibdeps names it, and what they load at run time.
depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 libjpeg62-turbo libpng16-16 libtiff6 libgif7 libimagequant0 \
    libcurl4 qt6-qpa-plugins; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] || {
        echo "FAIL: the package does not depend on $needed: $depends" >&2
        failures=1
    }
done
dpkg-deb -x "$package" "$scratch/root"
"$here/check_installed.sh" "$scratch/root" /usr "$source" "$version" "$folder_below_prefix" ||
    failures=1
exit "$failures"
