#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests and the benchmarks need; does nothing
# when they are all present already.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev libimagequant-dev zlib1g-dev
  libcurl4-openssl-dev qt6-base-dev fonts-dejavu-core
  libexif-dev libheif-dev libwebp-dev liblcms2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pil libtiff-tools libjpeg-turbo-progs ghostscript
  python3-pyftpdlib vsftpd openssl openssh-server
  desktop-file-utils appstream groff-base dpkg-dev
  chromium
)
# node, npm and java may come from elsewhere (a newer node bundles its own npm); take
# Debian's only when the command is missing.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
command -v java >/dev/null || packages+=(default-jre-headless)
if [ "${1:-}" = "--bench" ]; then
  packages+=(libvips-tools graphicsmagick imagemagick hyperfine time clang libclang-rt-14-dev python3-numpy lftp libheif-examples)
fi

# The browser tests' npm packages, pinned in tests/browser/package-lock.json.
install_npm_packages() {
  local dir
  dir="$(cd "$(dirname "$0")/../tests/browser" && pwd)"
  [ -d "$dir/node_modules/playwright-core" ] && [ -d "$dir/node_modules/vnu-jar" ] && return 0
  (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  install_npm_packages
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The tests start vsftpd themselves on 127.0.0.1; the system service the package enables would
# serve FTP on every interface.
if [[ " ${missing[*]} " == *" vsftpd "* ]] && command -v systemctl >/dev/null; then
  $sudo systemctl disable --now vsftpd >/dev/null 2>&1 || true
fi
# Likewise sshd: the tests run their own with its own host key.
if [[ " ${missing[*]} " == *" openssh-server "* ]] && command -v systemctl >/dev/null; then
  $sudo systemctl disable --now ssh >/dev/null 2>&1 || true
fi
install_npm_packages
