#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes what the build takes from CHANGELOG.md (its format is described at its top):
#   changelog.sh version   CHANGELOG   the newest release's version
#   changelog.sh appstream CHANGELOG   the <release> elements of the AppStream metainfo
#   changelog.sh debian CHANGELOG PACKAGE MAINTAINER
#                                      the Debian changelog, one entry per release
#   changelog.sh month CHANGELOG       the newest release's month and year, for a manual page
set -euo pipefail

mode=$1
changelog=$2

# One line per piece: "R <version> <date>" for a release, "I <text>" for an item, "C <text>"
# for the continuation of the item before it.
pieces() {
  awk '
    /^## / {
      if (match($0, /^## [^ ]+ \([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)$/) == 0) {
        print "malformed release heading: " $0 > "/dev/stderr"; exit 1
      }
      v = $2; d = $3; gsub(/[()]/, "", d); print "R " v " " d; inrel = 1; next
    }
    !inrel { next }
    /^- / { print "I " substr($0, 3); next }
    /^  [^ ]/ { print "C " substr($0, 3); next }
    /^$/ { next }
    { print "unexpected line in a release: " $0 > "/dev/stderr"; exit 1 }
  ' "$changelog"
}

xml_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }

case $mode in
version)
  pieces | awk '$1 == "R" { print $2; exit }'
  ;;
month)
  date=$(pieces | awk '$1 == "R" { print $3; exit }')
  LC_ALL=C date -u -d "$date" '+%B %Y'
  ;;
appstream)
  # An item's lines become one paragraph of the list.
  pieces | xml_escape | awk '
    function flush() { if (item != "") print "          <li>" item "</li>"; item = "" }
    function close_release() { flush(); if (open) print "        </ul>\n      </description>\n    </release>"; open = 0 }
    $1 == "R" { close_release(); print "    <release version=\"" $2 "\" date=\"" $3 "\">"
                print "      <description>\n        <ul>"; open = 1; next }
    $1 == "I" { flush(); item = substr($0, 3); next }
    $1 == "C" { item = item " " substr($0, 3); next }
    END { close_release() }'
  ;;
debian)
  package=$3
  maintainer=$4
  first=1
  while IFS= read -r line; do
    kind=${line%% *}
    text=${line#? }
    case $kind in
    R)
      read -r version date <<<"$text"
      if [ $first -eq 0 ]; then printf '\n -- %s  %s\n\n' "$maintainer" "$stamp"; fi
      first=0
      stamp=$(LC_ALL=C date -u -R -d "$date 12:00")
      printf '%s (%s) unstable; urgency=medium\n\n' "$package" "$version"
      ;;
    I) printf '  * %s\n' "$text" ;;
    C) printf '    %s\n' "$text" ;;
    esac
  done < <(pieces)
  [ $first -eq 0 ] && printf '\n -- %s  %s\n' "$maintainer" "$stamp"
  ;;
*)
  echo "usage: changelog.sh version|month|appstream|debian CHANGELOG [PACKAGE MAINTAINER]" >&2
  exit 2
  ;;
esac
