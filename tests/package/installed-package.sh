#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks of the installed program, run by CTest:
#   installed-package.sh desktop SOURCE_DIR BUILD_DIR
#                                              the desktop entry and the AppStream metainfo (as
#                                              the build writes it) pass their validators without
#                                              a hint and say what they must
#   installed-package.sh lintian DEB_DIR      lintian finds no error and no warning in the package
#                                              (skipped, code 77, where lintian is missing)
#   installed-package.sh cli DEB_DIR DATA     the package's CLI, unpacked into a temporary root
#                                              (DATA: the tests' fixture folder)
#   installed-package.sh window DEB_DIR       the package's window on the offscreen platform
# The unpacked programs run with HOME in a temporary folder; their files must land in the XDG
# folders and nothing may be written beside them.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_file() { [ -f "$1" ] || fail "missing $1"; }
expect_line() { grep -qxF -- "$2" "$1" || fail "$1 lacks the line: $2"; }

mode=$1
if [ "$mode" = desktop ]; then
  desktop=$2/dist/org.scriptorix.scriptorix.desktop
  metainfo=$3/dist/org.scriptorix.scriptorix.metainfo.xml
  hints=$(desktop-file-validate "$desktop") || fail "desktop-file-validate: $hints"
  [ -z "$hints" ] || fail "desktop-file-validate: $hints"
  report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
  ! grep -qE '^[EWIP]: ' <<<"$report" || fail "appstreamcli: $report"
  for line in 'Exec=scriptorix %f' 'TryExec=scriptorix' 'StartupWMClass=scriptorix' \
              'Categories=Utility;TextTools;' 'MimeType=text/plain;text/html;' \
              'Icon=org.scriptorix.scriptorix'; do
    expect_line "$desktop" "$line"
  done
  for key in Name Comment Keywords; do
    grep -q "^$key=." "$desktop" || fail "$desktop has no English $key"
    grep -q "^$key\[ru\]=." "$desktop" || fail "$desktop has no Russian $key"
  done
  # What a software centre shows beside the description, and the release this build is.
  version=$("$2/dist/changelog.sh" version "$2/CHANGELOG.md")
  for element in '<project_license>MIT</project_license>' '<developer_name>' '<url type="homepage">' \
                 '<content_rating type="oars-1.1"' '<screenshot type="default">' \
                 "<release version=\"$version\""; do
    grep -qF -- "$element" "$metainfo" || fail "$metainfo lacks $element"
  done
  [ "$(grep -c '<image' "$metainfo")" -ge 2 ] || fail "$metainfo has fewer than two screenshots"
  exit 0
fi

debs=("$2"/scriptorix_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $2"
if [ "$mode" = lintian ]; then
  command -v lintian >/dev/null || { echo "lintian is not installed: skipped"; exit 77; }
  # Errors and warnings fail; the informational tags are printed for the log.
  report=$(lintian --display-info "${debs[0]}" 2>&1) || true
  echo "$report"
  ! grep -qE '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
home=$tmp/home
mkdir -p "$home"
dpkg-deb -x "${debs[0]}" "$root"
for f in usr/bin/scriptorix usr/bin/scriptorix-cli usr/share/scriptorix/demo/text.txt \
         usr/share/scriptorix/demo/tags.tag usr/share/scriptorix/demo/intro.txt \
         usr/share/applications/org.scriptorix.scriptorix.desktop \
         usr/share/icons/hicolor/scalable/apps/org.scriptorix.scriptorix.svg \
         usr/share/metainfo/org.scriptorix.scriptorix.metainfo.xml usr/share/man/man1/scriptorix-cli.1.gz \
         usr/share/man/man1/scriptorix.1.gz usr/share/doc/scriptorix/copyright \
         usr/share/doc/scriptorix/changelog.gz usr/share/doc/scriptorix/README.md \
         usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/org.scriptorix.scriptorix.png; do
  expect_file "$root/$f"
done
snapshot() { (cd "$root" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)
demo=$root/usr/share/scriptorix/demo

# Runs a program of the package in the user's environment: only HOME, and the XDG variables
# the caller adds.
as_user() { env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR HOME="$home" "$@"; }

case $mode in
cli)
  as_user "$root/usr/bin/scriptorix-cli" multiply --template "$demo/text.txt" --tags "$demo/tags.tag" \
    --no-unique --seed 1
  articles=$home/Documents/Scriptorix/articles
  expect_file "$articles/0.txt"
  expect_file "$home/.local/share/scriptorix/demo/intro.txt"
  # The intro variants came from the copy in the data folder: the first text has its first line.
  first_intro=$(head -n 1 "$home/.local/share/scriptorix/demo/intro.txt" | tr -d '\r')
  grep -qF -- "$first_intro" "$articles/0.txt" || fail "0.txt lacks the sample's intro"
  as_user "$root/usr/bin/scriptorix-cli" dict import "$3/thes_small.dat"
  expect_file "$home/.local/share/scriptorix/base.dic"

  # The XDG variables move the folders; a documents folder of user-dirs.dirs moves the articles.
  mkdir -p "$tmp/cfg"
  printf 'XDG_DOCUMENTS_DIR="$HOME/Документы"\n' > "$tmp/cfg/user-dirs.dirs"
  as_user XDG_CONFIG_HOME="$tmp/cfg" XDG_DATA_HOME="$tmp/data" "$root/usr/bin/scriptorix-cli" multiply \
    --template "$demo/text.txt" --tags "$demo/tags.tag" --no-unique --seed 1
  expect_file "$home/Документы/Scriptorix/articles/0.txt"
  expect_file "$tmp/data/scriptorix/demo/intro.txt"
  cmp -s "$articles/0.txt" "$home/Документы/Scriptorix/articles/0.txt" || fail "the same seed wrote another text"
  ;;
window)
  mine=$tmp/mine.txt
  printf 'Мой $a текст\r\n' | iconv -f utf-8 -t cp1251 > "$mine"
  for run in sample file; do
    args=()
    [ "$run" = file ] && args=("$mine")
    rm -rf "$home"/.config
    # Started directly, so $! is the program itself (env execs it).
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR HOME="$home" QT_QPA_PLATFORM=offscreen \
      "$root/usr/bin/scriptorix" "${args[@]}" &
    pid=$!
    # The end signal is sent once the program catches it (bit 15 of SigCgt); until its event
    # loop runs, the signal waits in the program.
    for _ in $(seq 300); do
      mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
      [ -n "$mask" ] && (( (16#$mask >> 14) & 1 )) && break
      sleep 0.1
    done
    kill -TERM "$pid"
    for _ in $(seq 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid"
      fail "the window did not end on SIGTERM"
    fi
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "the window ended with $status"
    profile=$home/.config/scriptorix/profile.txt
    expect_file "$profile"
    if [ "$run" = sample ]; then
      expect_line "$profile" "1# $home/.local/share/scriptorix/demo/text.txt"$'\r'
      expect_line "$profile" "2# $home/.local/share/scriptorix/demo/tags.tag"$'\r'
    else
      expect_line "$profile" "1# $mine"$'\r'
    fi
  done
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac

[ "$(snapshot)" = "$before" ] || fail "something was written beside the installed programs"
echo "ok: $mode"
