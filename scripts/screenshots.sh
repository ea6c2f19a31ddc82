#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the pictures of the window that the README and the AppStream metainfo show, from the
# program as it is installed, with the sample project of a first start:
#   docs/editor.png      the editor page with the sample's template and tags
#   docs/progress.png    the progress page after a run, with the histogram of match percentages
#   docs/dictionary.png  the dictionary page, filled from LibreOffice's Russian thesaurus
# The program is built (Release, without tests, in build-package/ or $BUILD_DIR as
# scripts/package.sh builds it), installed into a temporary root and started under Xvfb with
# a temporary HOME that is /home/user to the program: a mount namespace of its own (unshare)
# lays the temporary folder over /home, so no folder of the machine that took them shows.
# The clicks are points of the window at its designed size; when the layout moves a button,
# the pictures come out alike and the script says so.
# Usage: scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build_dir=${BUILD_DIR:-build-package}
BUILD_DIR=$build_dir scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DSCRIPTORIX_TESTS=OFF

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
DESTDIR=$tmp/root cmake --install "$build_dir" --prefix /usr >/dev/null
mkdir -p "$tmp/home/user"

# The rest runs in a mount namespace of its own, where the temporary home/ lies over /home.
# As another user than root, a user namespace of its own gives the right to mount there.
namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace+=(--map-root-user)
SHOTS_ROOT=$tmp/root SHOTS_DOCS=$PWD/docs SHOTS_THESAURUS=/usr/share/mythes/th_ru_RU_v2.dat \
"${namespace[@]}" bash -euo pipefail -c '
  mount --bind "$0" /home
  export HOME=/home/user
  cd "$HOME"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR SESSION_MANAGER
  export LANG=C.UTF-8 QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="qt.qpa.*=false"
  bin=$SHOTS_ROOT/usr/bin

  # A display of its own: Xvfb writes the number it took once it is ready.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$HOME/.display" >/dev/null 2>&1 &
  xvfb=$!
  program=
  trap "kill \$program \$xvfb 2>/dev/null || true" EXIT
  for _ in $(seq 100); do [ -s "$HOME/.display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$HOME/.display")
  rm "$HOME/.display"

  # The dictionary page is shown with the thesaurus imported, as a user fills it.
  "$bin/scriptorix-cli" dict import "$SHOTS_THESAURUS" >/dev/null

  "$bin/scriptorix" &
  program=$!
  window=$(xdotool search --sync --onlyvisible --name "Scriptorix v")

  # Waits until the program has used no processor time for a second: the page is drawn.
  idle() {
    local last= now
    for _ in $(seq 120); do
      now=$(awk "{ print \$14 + \$15 }" /proc/$program/stat)
      [ "$now" = "$last" ] && return 0
      last=$now
      sleep 1
    done
  }
  shot() {
    idle
    xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pnmtopng -compression 9 > "$SHOTS_DOCS/$1.png"
    echo "docs/$1.png"
  }
  # A click at a point of the window, in its coordinates at the designed size (994x810).
  click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

  shot editor
  click 925 787      # Размножить
  shot progress
  click 900 339      # OK, back to the editor
  idle
  click 283 117      # the tab Словарь синонимов
  idle
  click 60 583       # an entry of the list (абракадабра), opened with its synonyms
  shot dictionary
  kill -TERM $program
  wait $program || true
  program=
' "$tmp/home"
if cmp -s docs/editor.png docs/progress.png || cmp -s docs/progress.png docs/dictionary.png; then
  echo "screenshots.sh: a click missed its button (pictures alike); update the points in the script" >&2
  exit 1
fi
