#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Needs no display: the window
# tests run on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
