#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages of one or more sets, those that are missing,
# with apt-get (through sudo when not root); does nothing, and calls no
# apt-get, when all of them are already there.
#
#   install-deps.sh SET...           install the sets
#   install-deps.sh --list SET...    print their packages, one a line
#
# The sets:
#   build     building the game: debian/control's Build-Depends, less the
#             packaging tools, and the compiler that build-essential brings
#             to a package build (the packaging.builddeps test keeps the two
#             in step)
#   run       build, and what starts the game on a desktop (make run)
#   headless  what starts it on a virtual X screen and pictures its window,
#             where there is no display (make run without one)
#   test      run and headless, and what the tests, the package build,
#             the screenshots and the soak use (make test, make check)
#   bench     what the benchmarks use beyond test (make bench)
set -euo pipefail

usage="usage: install-deps.sh [--list] SET... (sets: build run headless test bench)"

build=(
    cmake make g++
    qt6-base-dev libgl-dev
    pkg-config libxcb1-dev          # a window's place sent to the X server
    qt6-translations-l10n           # Qt's own texts in Hungarian, embedded
    python3                         # cuts that translation down at build time
    librsvg2-bin                    # renders the icons from their drawings
)
run=(
    "${build[@]}"
    qt6-qpa-plugins                 # Qt's X11 and offscreen platforms
)
headless=(
    xvfb xauth xdotool x11-utils
    libx11-dev libxtst-dev          # tools/xwin, which pictures and closes the window
)
test=(
    "${run[@]}" "${headless[@]}"
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-private-dev            # the tests turn accessibility on as a screen reader does
    openbox                         # a window manager for the end-to-end tests
    xtrace                          # the game's X protocol, traced in e2e.window
    fontconfig fonts-dejavu-core
    qt6-gtk-platformtheme           # a GTK desktop's theme, light or dark, for the look test
    # The icon theme's own list of sizes, which the installed icons are
    # checked against
    hicolor-icon-theme
    # Installing and packaging: the freedesktop validators, the manual page
    # viewer, and what debian/ needs (dpkg-buildpackage always requires
    # build-essential); the source release is made with git, and the
    # packages are checked with lintian
    desktop-file-utils appstream man-db
    build-essential dpkg-dev debhelper lintian git xz-utils
    # Reading debian/control as dpkg does; reading the window's pictures
    python3-debian python3-pil
    # Playing through the accessibility bus, as a screen reader does, on a
    # session bus of its own
    at-spi2-core gir1.2-atspi-2.0 python3-gi dbus
    # Playing with a real screen reader (Orca speaks to its log alone)
    orca
    # The package's game reads the system's face, as it is installed
    fonts-liberation2
    # The benchmarks' X helpers, built with everything else: the X
    # extensions that report drawing, a window's client and synthetic input
    libxdamage-dev libxfixes-dev libxres-dev libxext-dev
)
# make bench builds everything (the test set) and adds these.
bench=(
    libbenchmark-dev                # the game's own work, bench/bench.cpp
    gcc                             # the C helpers, xstartwatch and xclicklat
    libx11-dev libxdamage-dev libxfixes-dev libxres-dev libxtst-dev libxext-dev
    xvfb xdotool dbus               # a private X screen, its driver, a session bus
    fontconfig fonts-dejavu-core    # a face for the bare Qt window
    valgrind                        # the start-up in instructions (callgrind)
    python3                         # the latency run's tables
    sgt-puzzles                     # sgt-mines, the latency run's peer
    stress-ng                       # the latency run on a busy machine (LATENCY_LOAD)
)

list=false
if [[ ${1:-} == --list ]]; then
    list=true
    shift
fi
(($#)) || { echo "install-deps: no set given; $usage" >&2; exit 2; }

packages=()
for set in "$@"; do
    case $set in
    build) packages+=("${build[@]}") ;;
    run) packages+=("${run[@]}") ;;
    headless) packages+=("${headless[@]}") ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    *) echo "install-deps: unknown set '$set'; $usage" >&2; exit 2 ;;
    esac
done
# Each name once, in the order first given.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk 'NF && !seen[$0]++')

if $list; then
    ((${#packages[@]} == 0)) || printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    [[ $status == ii* ]] || missing+=("$p")
done
((${#missing[@]})) || exit 0

echo "Installing ($*): ${missing[*]}"
sudo=()
if ((EUID != 0)); then
    command -v sudo >/dev/null || { echo "install-deps: not root and no sudo; install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
