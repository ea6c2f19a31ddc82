#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (AddressSanitizer + UBSan) and runs each for a set
# time, starting from its seed corpus. Prints executions and findings per target.
# Usage: scripts/fuzz.sh [seconds-per-target=60] [target-name-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
filter=${2:-}
scripts/deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSCRIPTORIX_FUZZ=ON -DSCRIPTORIX_UI=OFF -DSCRIPTORIX_TESTS=OFF >/dev/null
cmake --build build-fuzz
mkdir -p fuzz/corpus-run fuzz/artifacts
status=0
for exe in build-fuzz/bin/fuzz_*; do
  name=$(basename "$exe")
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  corpus=fuzz/corpus-run/$name
  mkdir -p "$corpus"
  seeds=fuzz/corpus/${name#fuzz_}
  dict=fuzz/dict/${name#fuzz_}.dict
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=fuzz/artifacts/"$name"- -timeout=10 -rss_limit_mb=2048)
  [ -f "$dict" ] && args+=(-dict="$dict")
  log=fuzz/artifacts/$name.log
  if "$exe" "${args[@]}" "$corpus" ${seeds:+$( [ -d "$seeds" ] && echo "$seeds")} >"$log" 2>&1; then result=ok; else result=FINDING; status=1; fi
  execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  printf '%-28s %-8s executions=%s\n' "$name" "$result" "${execs:-?}"
done
exit $status
