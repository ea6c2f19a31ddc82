#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the project names its licence in its first lines (after a #! line).
#   scripts/licence-headers.sh --check [ROOT]   lists the files without it, exits 1 if any
#   scripts/licence-headers.sh --add [ROOT]     adds the line where it is missing
set -euo pipefail
mode=${1:---check}
root=${2:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
tag='SPDX-License-Identifier: MIT'
files() {
  find src tests bench fuzz scripts dist -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' \
       -o -name '*.py' -o -name '*.js' -o -name 'CMakeLists.txt' \) -not -path 'tests/data/*' | sort
  echo CMakeLists.txt
}
missing=0
while IFS= read -r f; do
  head -3 "$f" | grep -q "$tag" && continue
  case "$f" in
    *.cpp|*.h|*.js) line="// $tag" ;;
    *) line="# $tag" ;;
  esac
  if [ "$mode" = --add ]; then
    if head -1 "$f" | grep -q '^#!'; then
      sed -i "1a $line" "$f"
    else
      sed -i "1i $line" "$f"
    fi
  else
    echo "no licence line: $f"
    missing=1
  fi
done < <(files)
exit $missing
