#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages needed to build, test, run headless, package
# and benchmark the game; every package that debian/control builds with is
# among them (the packaging.builddeps test keeps it so). Does nothing (and
# calls no apt-get) when all of them are already there.
set -euo pipefail

packages=(
    # Building
    cmake make gcc g++ pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    qt6-translations-l10n           # Qt's own texts in Hungarian, embedded
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-private-dev            # the tests turn accessibility on as a screen reader does
    libx11-dev libxtst-dev          # tools/xwin
    # Running on a virtual X screen, driving and inspecting the window
    xvfb xauth xdotool x11-utils
    openbox                         # a window manager for the end-to-end tests
    fontconfig fonts-dejavu-core
    qt6-gtk-platformtheme           # a GTK desktop's theme, light or dark, for the look test
    # Measuring start-up: a session bus and the X extensions its helper uses
    dbus libxdamage-dev libxfixes-dev libxres-dev
    # Measuring latency (XTEST input) and start-up instructions (callgrind)
    libxext-dev libxtst-dev valgrind
    # The icons, rendered from their drawings at build time; the icon theme's
    # own list of sizes, which the installed icons are checked against
    librsvg2-bin hicolor-icon-theme
    # Installing and packaging: the freedesktop validators, the manual page
    # viewer, and what debian/ needs (dpkg-buildpackage always requires
    # build-essential); the package is checked with lintian
    desktop-file-utils appstream man-db
    build-essential dpkg-dev debhelper lintian
    # Screenshots for docs/: reading the board from the window's picture;
    # measuring a caption in the window manager's face
    python3 python3-pil
    # Playing through the accessibility bus, as a screen reader does
    at-spi2-core gir1.2-atspi-2.0 python3-gi
    # Playing with a real screen reader (Orca speaks to its log alone)
    orca
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    [[ $status == ii* ]] || missing+=("$p")
done
((${#missing[@]})) || exit 0

echo "Installing: ${missing[*]}"
sudo=()
if ((EUID != 0)); then
    command -v sudo >/dev/null || { echo "install-deps: not root and no sudo; install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
