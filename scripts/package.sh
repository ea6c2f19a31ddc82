#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package scriptorix_<version>_<arch>.deb into build-package/ (or
# $BUILD_DIR): a Release build without tests, laid out for /usr, its dependencies worked out
# from the binaries by dpkg-shlibdeps. Install it with: apt install ./build-package/scriptorix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build_dir=${BUILD_DIR:-build-package}
BUILD_DIR=$build_dir scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DSCRIPTORIX_TESTS=OFF "$@"
(cd "$build_dir" && cpack -G DEB -B "$PWD")
ls "$build_dir"/scriptorix_*.deb
