#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The include graph of src/ between folders: how many folders, which of them include each other
# in a circle, and which includes run against the layers. A folder's layer comes from its path:
#   src/core/<subsystem>   core        (no Qt; may include core only)
#   src/gui/common         gui-common  (may include core)
#   src/gui/<page>         gui-page    (may include core and gui/common)
#   src/gui                gui-top     (the main window: may include any gui folder and core)
#   src/cli                cli         (may include core)
# Usage: scripts/include-graph.sh [--check] [--edges] [ROOT]
#   --check   exit 1 when there is a circle, an include against the layers, or Qt in the core
#   --edges   also list every folder-to-folder edge with its number of includes
set -euo pipefail

check=0
edges=0
root=
for arg in "$@"; do
  case $arg in
    --check) check=1 ;;
    --edges) edges=1 ;;
    *) root=$arg ;;
  esac
done
root=${root:-$(dirname "$0")/..}
cd "$root"

# One line per include of a project header: "<folder of the file> <folder of the header> <file> <header>",
# and "<folder> QT <file> <header>" for a Qt header.
files=$(find src -name '*.h' -o -name '*.cpp' | LC_ALL=C sort)
# shellcheck disable=SC2086
awk -v known="$(echo $files)" '
BEGIN { n = split(known, k, " "); for (i = 1; i <= n; i++) exists[k[i]] = 1 }
function folder(path) { sub(/\/[^\/]*$/, "", path); return path }
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
  line = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
  kind = substr(line, 1, 1)
  header = substr(line, 2)
  sub(/[">].*/, "", header)
  dir = folder(FILENAME)
  if (kind == "<") { if (header ~ /^Q/) print dir, "QT", FILENAME, header; next }
  if (("src/" header) in exists) print dir, folder("src/" header), FILENAME, header
  else if ((dir "/" header) in exists) print dir, folder(dir "/" header), FILENAME, header
}' $files | awk -v check="$check" -v listEdges="$edges" '
function layer(d) {
  if (d ~ /^src\/core(\/|$)/) return "core"
  if (d == "src/gui/common") return "gui-common"
  if (d ~ /^src\/gui\//) return "gui-page"
  if (d == "src/gui") return "gui-top"
  if (d ~ /^src\/cli(\/|$)/) return "cli"
  return "unplaced"
}
# Whether a folder of layer `from` may include one of layer `to`.
function allowed(from, to) {
  if (to == "core") return from != "unplaced"
  if (to == "gui-common") return from == "gui-common" || from == "gui-page" || from == "gui-top"
  if (to == "gui-page") return from == "gui-top"
  if (to == "gui-top" || to == "cli") return from == to
  return from == "unplaced" || to == "unplaced"
}
{
  from = $1; to = $2
  folders[from] = 1
  if (to == "QT") {
    if (layer(from) == "core") { qt++; qtList = qtList "  " $3 " includes <" $4 ">\n" }
    next
  }
  folders[to] = 1
  if (from == to) next
  count[from, to]++
  reach[from, to] = 1
  if (!allowed(layer(from), layer(to))) {
    up++
    upList = upList "  " $3 " (" layer(from) ") includes " $4 " (" layer(to) ")\n"
  }
}
END {
  n = 0
  for (f in folders) { n++; name[n] = f }
  # Sorted, for output that reads the same from run to run.
  for (i = 2; i <= n; i++) { v = name[i]; for (j = i - 1; j >= 1 && name[j] > v; j--) name[j + 1] = name[j]; name[j + 1] = v }
  for (k = 1; k <= n; k++)
    for (i = 1; i <= n; i++)
      if ((name[i], name[k]) in reach)
        for (j = 1; j <= n; j++)
          if ((name[k], name[j]) in reach) reach[name[i], name[j]] = 1
  circles = 0
  for (i = 1; i <= n; i++) {
    if (name[i] in grouped) continue
    group = name[i]; size = 1
    for (j = i + 1; j <= n; j++)
      if (((name[i], name[j]) in reach) && ((name[j], name[i]) in reach)) { group = group " " name[j]; grouped[name[j]] = 1; size++ }
    if (size > 1) { circles++; circleList = circleList "  " group "\n" }
  }
  # Includes from one folder of a circle into another: each of them runs back up.
  onCircle = 0
  for (e in count) {
    split(e, ft, SUBSEP)
    if (((ft[2], ft[1]) in reach)) onCircle += count[e]
  }
  for (f in folders) if (layer(f) == "unplaced") unplaced++
  printf "folders: %d\n", n
  for (i = 1; i <= n; i++) printf "  %-28s %s\n", name[i], layer(name[i])
  printf "circles: %d\n%s", circles, circleList
  printf "includes on a circle: %d\n", onCircle
  if (unplaced) printf "includes against the layers: not told (%d folders have no layer in their path)\n", unplaced
  else printf "includes against the layers: %d\n%s", up, upList
  printf "Qt includes in the core: %d\n%s", qt, qtList
  if (listEdges) {
    print "edges:"
    for (i = 1; i <= n; i++)
      for (j = 1; j <= n; j++)
        if ((name[i], name[j]) in count) printf "  %s -> %s (%d)\n", name[i], name[j], count[name[i], name[j]]
  }
  if (check && (circles > 0 || up > 0 || qt > 0 || unplaced > 0)) exit 1
}'
