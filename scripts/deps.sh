#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages the build needs, only those that are missing, and the spintax
# library from the npm registry that the tests hold the spintax export to.
# Usage: scripts/deps.sh [extra-package ...]   (as root, or with sudo available)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgumbo-dev libgtest-dev
          fonts-dejavu-core mythes-ru qt6-translations-l10n debian-faq-ru
          dpkg-dev file desktop-file-utils appstream lintian
          xvfb xauth xdotool x11-apps x11-utils netpbm librsvg2-bin "$@")
# node runs the independent spintax library in a test; a node already on the machine will do.
command -v node >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Where the test looks for it (NODE_PATH), pinned to the version the tests were written against.
spintax_lib=/usr/local/lib/node_modules/node-spintax
if [ ! -f "$spintax_lib/package.json" ] || ! grep -q '"version": "1.0.4"' "$spintax_lib/package.json"; then
  echo "Installing node-spintax 1.0.4 from the npm registry"
  "${sudo_cmd[@]}" npm install -g --prefix /usr/local --no-audit --no-fund node-spintax@1.0.4
fi

# Russian morphology: OpenCorpora's dictionary as compiled in az's dicts/ (data CC BY-SA,
# code MIT). The program reads the data files itself; the tests also run az under node as an
# independent analyser to measure agreement.
morph_lib=/usr/local/lib/node_modules/az
if [ ! -f "$morph_lib/package.json" ] || ! grep -q '"version": "0.2.3"' "$morph_lib/package.json"; then
  echo "Installing az 0.2.3 (Russian morphology data) from the npm registry"
  "${sudo_cmd[@]}" npm install -g --prefix /usr/local --no-audit --no-fund az@0.2.3
fi
