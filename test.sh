#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test.
#   GALVISTA_SANITIZE=ON   the suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   GALVISTA_SANITIZE=THREAD   the threaded tests under ThreadSanitizer
# The walks over ../shared/corpus (label "corpus") run when that folder exists.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
sanitize="${GALVISTA_SANITIZE:-OFF}"
jobs="${GALVISTA_JOBS:-2}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
                                          -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Lets ccache keep the test programs' precompiled headers and the sources that use them.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The sanitizer builds trade some optimisation and full debug information (line tables are
# enough for their reports) for a build that fits CI's time.
lean=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
case "$sanitize" in
  OFF) dir=build-tests; flags=(-DGALVISTA_SANITIZE=OFF) ;;
  ON) dir=build-asan; flags=(-DGALVISTA_SANITIZE=ON "${lean[@]}") ;;
  THREAD) dir=build-tsan; flags=(-DGALVISTA_SANITIZE=OFF -DGALVISTA_TSAN=ON "${lean[@]}") ;;
  *) echo "GALVISTA_SANITIZE must be OFF, ON or THREAD" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DGALVISTA_TESTS=ON "${flags[@]}" "${launcher[@]}" >/dev/null
targets=()
# ThreadSanitizer: only the suites whose tests run work on several threads.
[ "$sanitize" = THREAD ] && targets=(--target engine_tests cli_tests rastella_kit_tests
  platform_files_tests platform_drawing_tests gui_worker_tests wizard_pages_tests
  wizard_publication_tests wizard_captions_tests skyferry_dialog_tests gapmender_dlg_tests)
cmake --build "$dir" -j"$jobs" "${targets[@]}"
cd "$dir"
export QT_QPA_PLATFORM=offscreen
selection=()
[ "$sanitize" = THREAD ] && selection=(-L threads)
ctest --output-on-failure -j"$jobs" --timeout 900 "${selection[@]}"
[ -f ../../shared/corpus/SOURCES.md ] ||
  echo "Corpus walks left out: ../shared/corpus does not exist (every other test ran)."
