#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks (Release) and runs them; extra arguments go to every benchmark
# program, e.g. scripts/bench.sh --benchmark_filter=Compare
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh libbenchmark-dev mythes-ru
BUILD_DIR=build-bench scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DSCRIPTORIX_BENCH=ON -DSCRIPTORIX_TESTS=OFF
for exe in build-bench/bin/bench_*; do
  echo "== $(basename "$exe")"
  QT_QPA_PLATFORM=offscreen "$exe" "$@"
done
