# SPDX-License-Identifier: GPL-3.0-or-later
# The codec libraries the kit decodes and encodes with, found in one place for every target
# that needs them (the kit, its encoders and the tests that build reference files).
pkg_check_modules(GALVISTA_CODECS REQUIRED IMPORTED_TARGET GLOBAL
  libjpeg libpng libtiff-4 libgif zlib imagequant libheif libwebp libwebpdemux lcms2)
add_library(galvista_codecs ALIAS PkgConfig::GALVISTA_CODECS)
# EXIF blocks: the orientation the kit turns pictures by, the camera data the engine shows.
pkg_check_modules(GALVISTA_EXIF REQUIRED IMPORTED_TARGET GLOBAL libexif)
add_library(galvista_exif ALIAS PkgConfig::GALVISTA_EXIF)
