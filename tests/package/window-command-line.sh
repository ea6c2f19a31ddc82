#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window program's command line, its end on a signal and what a taskbar reads of its
# window, run by CTest:
#   window-command-line.sh PROGRAM VERSION DATA
# PROGRAM is copied into a temporary bin/ folder beside a copy of the sample project (a portable
# program keeps its profile there), with the icons of the build's share/icons beside bin/ as
# they lie when installed; DATA is the tests' fixture folder.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

program=$1
version=$2
data=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dir=$tmp/bin
mkdir -p "$dir" "$tmp/share"
# A runtime folder of its own: the window's socket there is no other running window's.
mkdir -m 700 "$tmp/run"
export XDG_RUNTIME_DIR=$tmp/run
cp "$program" "$dir/scriptorix"
cp -r "$(dirname "$0")/../../demo" "$dir/demo"
cp -r "$(dirname "$program")/../share/icons" "$tmp/share/icons"

# --help and --version need no display: no platform is named and none can be reached.
#   arguments | exit code | what standard output starts with (standard error for code 2)
while IFS='|' read -r args code expected; do
  read -ra argv <<<"$args"
  status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$dir/scriptorix" "${argv[@]}" 2>"$tmp/err") || status=$?
  [ "$status" -eq "$code" ] || fail "scriptorix $args ended with $status, not $code"
  [ "$code" -eq 2 ] && out=$(cat "$tmp/err")
  [[ $out == "$expected"* ]] || fail "scriptorix $args wrote: $out"
done <<EOT
--help|0|Usage: scriptorix [FILE]
-h|0|Usage: scriptorix [FILE]
--version|0|scriptorix $version
somefile --version|0|scriptorix $version
EOT

# An unknown option is refused, not opened as a file (Qt's own options are taken first, so
# this one runs with a platform).
status=0
QT_QPA_PLATFORM=offscreen "$dir/scriptorix" --no-such-option >/dev/null 2>"$tmp/err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with $status"
grep -q "unknown option '--no-such-option'" "$tmp/err" || fail "no message for an unknown option: $(cat "$tmp/err")"

# Waits until the program has used no processor time for a second: it waits in an event loop,
# the window's own or a message box's.
wait_idle() {
  local pid=$1 last= now
  for _ in $(seq 100); do
    now=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null) || return 0
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 1
  done
}

# SIGTERM ends the program, saving its profile, whether its window is up or a message box of
# the start-up waits for a click.
#   case | arguments | a damaged dictionary in the program folder
while IFS='|' read -r name args damaged; do
  rm -f "$dir/profile.txt" "$dir/base.dic" "$dir"/base.dic.*
  [ "$damaged" = yes ] && cp "$data/dict_word_count_huge.dic" "$dir/base.dic"
  read -ra argv <<<"$args"
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' "$dir/scriptorix" "${argv[@]}" 2>/dev/null &
  pid=$!
  wait_idle "$pid"
  kill -TERM "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$name: the program did not end on SIGTERM"
  fi
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$name: the program ended with $status"
  [ -f "$dir/profile.txt" ] || fail "$name: the profile was not saved"
done <<EOT
window up||no
box for a file that is not there|$tmp/no-such-file.txt|no
box for a damaged dictionary at start||yes
EOT

# One window per user, between two programs: a second start with a file hands it to the running
# window and ends at once; the window opens it (its profile, saved at its end, names the file).
rm -f "$dir/profile.txt" "$dir/base.dic" "$dir"/base.dic.*
printf 'handed $a\r\n' >"$tmp/handed.txt"
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' "$dir/scriptorix" 2>/dev/null &
pid=$!
wait_idle "$pid"
[ -S "$XDG_RUNTIME_DIR/scriptorix.window" ] || fail "the first window does not listen on its socket"
status=0
(cd "$tmp" && QT_QPA_PLATFORM=offscreen timeout 20 "$dir/scriptorix" handed.txt 2>/dev/null) || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status instead of handing its file over"
kill -0 "$pid" 2>/dev/null || fail "the first window ended when the second start came"
wait_idle "$pid"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the first window ended with $status"
grep -qxF "1# $tmp/handed.txt"$'\r' "$dir/profile.txt" ||
  fail "the first window did not open the handed file: $(head -n 1 "$dir/profile.txt")"

# On a display: the window's class is the desktop entry's StartupWMClass, and the window
# carries the program's icon in each size drawn for it (Qt hands a window manager the sizes up
# to 128 px). Skipped without Xvfb.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null; then
  rm -f "$dir/profile.txt" "$dir/base.dic" "$dir"/base.dic.*
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$tmp/display")
  QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='qt.qpa.*=false' "$dir/scriptorix" 2>/dev/null &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'Scriptorix v') || true
  properties=$(xprop -id "$window" WM_CLASS _NET_WM_ICON 2>&1 || true)
  kill -TERM "$pid"
  wait "$pid" || true
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  [ -n "$window" ] || fail "no window showed on the display"
  grep -qxF 'WM_CLASS(STRING) = "scriptorix", "scriptorix"' <<<"$properties" ||
    fail "the window's class is not the desktop entry's: $(head -n 1 <<<"$properties")"
  for size in 16 24 32 48 64 128; do
    grep -qF "Icon ($size x $size)" <<<"$properties" || fail "the window has no icon of $size px"
  done
fi
echo ok
