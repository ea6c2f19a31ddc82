#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds and runs every test. Needs no display: the window
# tests run on Qt's offscreen platform.
#   scripts/test.sh              the normal build, in build/
#   scripts/test.sh --sanitize   everything under AddressSanitizer, UBSan and LeakSanitizer, in build-asan/
#   scripts/test.sh --sanitize --core   the same for the core and the command line only, without
#                                the window, in build-asan-core/ (about half the build)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake_args=()
build_dir=${BUILD_DIR:-build}
# CI fails on a warning in src/; a local build only shows it.
cmake_args+=(-DSCRIPTORIX_WERROR=$([ -n "${CI:-}" ] && echo ON || echo OFF))
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=${BUILD_DIR:-build-asan}
  cmake_args+=(-DSCRIPTORIX_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
  if [ "${2:-}" = "--core" ]; then
    build_dir=${BUILD_DIR:-build-asan-core}
    cmake_args+=(-DSCRIPTORIX_UI=OFF)
  fi
fi
BUILD_DIR=$build_dir scripts/build.sh "${cmake_args[@]}"
cd "$build_dir"
ctest --output-on-failure -j"$(nproc)" --timeout 300
