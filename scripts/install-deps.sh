#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages of one or more sets, those that are missing,
# with apt-get (through sudo when not root); does nothing, and calls no
# apt-get, when all of them are already there. When another apt or dpkg
# holds the package manager's lock (a desktop's automatic updates), it says
# so and waits for it, up to DURGONDA_APT_WAIT seconds (300).
#
# Where there is no apt (another distribution), it installs nothing: it looks
# for what each package gives the build (a program, a CMake package, a file,
# a Python module, a face), prints what is missing under the names of that
# system's package manager where they are known (Fedora, Arch, openSUSE;
# from /etc/os-release, or the file DURGONDA_OS_RELEASE names), and stops
# with status 1; with nothing missing it goes on (status 0).
#
#   install-deps.sh SET...           install the sets
#   install-deps.sh --list SET...    print their Debian packages, one a line
#   install-deps.sh --elsewhere      print the table of what each Debian
#                                    package gives and its names elsewhere
#
# The sets:
#   build     building the game: debian/control's Build-Depends, less the
#             packaging tools, and the compiler that build-essential brings
#             to a package build (the packaging.builddeps test keeps the two
#             in step, and the RPM recipe in packaging/rpm/ with them)
#   run       build, and what starts the game on a desktop (make run)
#   headless  what starts it on a virtual X screen and pictures its window,
#             where there is no display (make run without one)
#   test      run and headless, and what the tests, the package build,
#             the screenshots and the soak use (make test, make check)
#   bench     what the benchmarks use beyond test (make bench)
set -euo pipefail

usage="usage: install-deps.sh [--list] SET... | --elsewhere (sets: build run headless test bench)"

build=(
    cmake make g++
    qt6-base-dev libgl-dev
    libx11-dev libxcb1-dev          # a window's place sent to the X server
    libcanberra-dev                 # the bell sound library's header (loaded at the first beep)
    qt6-translations-l10n           # Qt's own texts in Hungarian, embedded
    python3                         # cuts that translation down at build time
    librsvg2-bin                    # renders the icons from their drawings
)
# Qt's X11 and offscreen platforms come with libqt6gui6, which the build
# set brings (qt6-qpa-plugins holds only VNC and touch input).
run=(
    "${build[@]}"
    # The bell sound where the window system has no bell (Wayland): the
    # event-sound library with the desktop's sound server, and the sound
    # theme it plays from
    libcanberra0 libcanberra-pulse sound-theme-freedesktop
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
    # The beep heard: a sound server of the test's own and its tools, and a
    # headless Wayland compositor with Qt's Wayland platform
    pulseaudio pulseaudio-utils weston qt6-wayland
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

# Beyond Debian: what each Debian package above gives the build, and its
# names on Fedora, Arch and openSUSE ("-": none known; a comma joins
# several). What a package gives is one of
#   cmd:A,B          programs on the PATH
#   cmake:PKG[:C,D]  a CMake package, with those components
#   header:H         a header, in /usr/include or /usr/local/include
#   qtheader:GLOB    a file under Qt's headers
#   qtplugin:P       a file under Qt's plugins
#   qttr:F           a file among Qt's translations
#   py:MODULE        a module of python3
#   gi:NAMESPACE     a GObject introspection namespace for python3
#   font:FAMILY      a face fontconfig knows (_ for a space)
#   file:A,B         one of these files
# The names are from those systems' archives and were not tried here: no
# such system can be installed on the machines this project is built on.
# The packaging.builddeps test checks that every Debian package of the
# sets has a row, and that the RPM recipe builds from the build set's Fedora
# names.
elsewhere='
cmake                  cmd:cmake                      cmake                     cmake              cmake
make                   cmd:make                       make                      make               make
g++                    cmd:g++                        gcc-c++                   gcc                gcc-c++
qt6-base-dev           cmake:Qt6:Core,Gui,Widgets     qt6-qtbase-devel          qt6-base           qt6-base-devel
libgl-dev              cmake:OpenGL                   mesa-libGL-devel          libglvnd           Mesa-libGL-devel
libx11-dev             cmake:X11                      libX11-devel              libx11             libX11-devel
libxcb1-dev            cmake:X11:xcb                  libxcb-devel              libxcb             libxcb-devel
libcanberra-dev        header:canberra.h              libcanberra-devel         libcanberra        libcanberra-devel
libcanberra0           file:/usr/lib/x86_64-linux-gnu/libcanberra.so.0,/usr/lib64/libcanberra.so.0,/usr/lib/libcanberra.so.0  libcanberra  libcanberra  libcanberra0
libcanberra-pulse      file:/usr/lib/x86_64-linux-gnu/libcanberra-0.30/libcanberra-pulse.so,/usr/lib64/libcanberra-0.30/libcanberra-pulse.so,/usr/lib/libcanberra-0.30/libcanberra-pulse.so  libcanberra  libcanberra  libcanberra0
sound-theme-freedesktop  file:/usr/share/sounds/freedesktop/index.theme  sound-theme-freedesktop  sound-theme-freedesktop  sound-theme-freedesktop
qt6-translations-l10n  qttr:qtbase_hu.qm              qt6-qttranslations        qt6-translations   qt6-translations
python3                cmd:python3                    python3                   python             python3
librsvg2-bin           cmd:rsvg-convert               librsvg2-tools            librsvg            rsvg-convert
xvfb                   cmd:Xvfb                       xorg-x11-server-Xvfb      xorg-server-xvfb   xorg-x11-server-Xvfb
xauth                  cmd:xauth                      xorg-x11-xauth            xorg-xauth         xauth
xdotool                cmd:xdotool                    xdotool                   xdotool            xdotool
x11-utils              cmd:xwininfo,xprop             xwininfo,xprop            xorg-xwininfo,xorg-xprop  xwininfo,xprop
libxtst-dev            cmake:X11:Xtst                 libXtst-devel             libxtst            libXtst-devel
libgtest-dev           cmake:GTest                    gtest-devel               gtest              googletest-devel
libgmock-dev           header:gmock/gmock.h           gmock-devel               gtest              googlemock-devel
libbenchmark-dev       cmake:benchmark                google-benchmark-devel    benchmark          benchmark-devel
qt6-base-private-dev   qtheader:QtGui/*/QtGui/private/qguiapplication_p.h  qt6-qtbase-private-devel  qt6-base  qt6-gui-private-devel
openbox                cmd:openbox                    openbox                   openbox            openbox
xtrace                 cmd:xtrace                     xtrace                    -                  xtrace
pulseaudio             cmd:pulseaudio                 pulseaudio                pulseaudio         pulseaudio
pulseaudio-utils       cmd:pactl,parec                pulseaudio-utils          libpulse           pulseaudio-utils
weston                 cmd:weston                     weston                    weston             weston
qt6-wayland            qtplugin:platforms/libqwayland-generic.so  qt6-qtwayland  qt6-wayland      qt6-wayland
fontconfig             cmd:fc-list                    fontconfig                fontconfig         fontconfig
fonts-dejavu-core      font:DejaVu_Sans               dejavu-sans-fonts         ttf-dejavu         dejavu-fonts
qt6-gtk-platformtheme  qtplugin:platformthemes/libqgtk3.so  qt6-qtbase-gui      qt6-base           qt6-platformtheme-gtk3
hicolor-icon-theme     file:/usr/share/icons/hicolor/index.theme  hicolor-icon-theme  hicolor-icon-theme  hicolor-icon-theme
desktop-file-utils     cmd:desktop-file-validate      desktop-file-utils        desktop-file-utils  desktop-file-utils
appstream              cmd:appstreamcli               appstream                 appstream          AppStream
man-db                 cmd:man                        man-db                    man-db             man
build-essential        cmd:gcc,g++,make               gcc,gcc-c++,make          base-devel         gcc,gcc-c++,make
dpkg-dev               cmd:dpkg-buildpackage,dpkg-source  dpkg-dev              dpkg               dpkg
debhelper              cmd:dh                         debhelper                 -                  -
lintian                cmd:lintian                    -                         -                  -
git                    cmd:git                        git                       git                git
xz-utils               cmd:xz                         xz                        xz                 xz
python3-debian         py:debian                      python3-debian            -                  -
python3-pil            py:PIL                         python3-pillow            python-pillow      python3-Pillow
at-spi2-core           file:/usr/libexec/at-spi-bus-launcher,/usr/lib/at-spi2-core/at-spi-bus-launcher  at-spi2-core  at-spi2-core  at-spi2-core
gir1.2-atspi-2.0       gi:Atspi                       at-spi2-core              at-spi2-core       typelib-1_0-Atspi-2_0
python3-gi             py:gi                          python3-gobject           python-gobject     python3-gobject
dbus                   cmd:dbus-daemon,dbus-run-session  dbus-daemon            dbus               dbus-1
orca                   py:orca                        orca                      orca               orca
fonts-liberation2      font:Liberation_Sans           liberation-sans-fonts     ttf-liberation     liberation-fonts
libxdamage-dev         cmake:X11:Xdamage              libXdamage-devel          libxdamage         libXdamage-devel
libxfixes-dev          cmake:X11:Xfixes               libXfixes-devel           libxfixes          libXfixes-devel
libxres-dev            cmake:X11:XRes                 libXres-devel             libxres            libXres-devel
libxext-dev            cmake:X11:Xext                 libXext-devel             libxext            libXext-devel
gcc                    cmd:gcc                        gcc                       gcc                gcc
valgrind               cmd:valgrind                   valgrind                  valgrind           valgrind
stress-ng              cmd:stress-ng                  stress-ng                 stress-ng          stress-ng
sgt-puzzles            cmd:sgt-mines                  -                         -                  -
'

list=false
case ${1:-} in
--list)
    list=true
    shift
    ;;
--elsewhere)
    printf '%s\n' "$elsewhere" | awk 'NF'
    exit 0
    ;;
esac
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

# --- Beyond Debian ----------------------------------------------------------

# The system's family, from os-release: fedora, arch, opensuse, or what its
# ID says.
system_family() {
    local file=${DURGONDA_OS_RELEASE:-/etc/os-release} id="" like=""
    if [[ -r $file ]]; then
        id=$(sed -n 's/^ID=//p' "$file" | tr -d '"')
        like=$(sed -n 's/^ID_LIKE=//p' "$file" | tr -d '"')
    fi
    case " $id $like " in
    *" fedora "* | *" rhel "* | *" centos "*) echo fedora ;;
    *" arch "*) echo arch ;;
    *" opensuse"* | *" suse "* | *" sles "*) echo opensuse ;;
    *) echo "${id:-unknown}" ;;
    esac
}

# Runs a small CMake project that looks for every CMake package among the
# checks given (KIND:WHAT, one a line) and Qt's folders; prints "ok CHECK"
# for each found, and "dir NAME PATH" for Qt's headers, plugins and
# translations.
cmake_probe() {
    local probe checks=$1 compiler=NONE
    probe=$(mktemp -d "${TMPDIR:-/tmp}/durgonda-deps.XXXXXX")
    # Qt's package wants a C++ compiler to look at; without one (it is then
    # missing itself) the packages are looked for all the same.
    command -v c++ >/dev/null || command -v g++ >/dev/null && compiler=CXX
    {
        echo "cmake_minimum_required(VERSION 3.16)"
        echo "project(durgonda_deps LANGUAGES $compiler)"
        echo 'set(out "${CMAKE_BINARY_DIR}/found")'
        echo 'file(WRITE "${out}" "")'
        local check package components
        while IFS= read -r check; do
            [[ $check == cmake:* ]] || continue
            IFS=: read -r _ package components <<<"$check"
            echo "find_package($package QUIET${components:+ COMPONENTS ${components//,/ }})"
            echo "if(${package}_FOUND)"
            echo "  file(APPEND \"\${out}\" \"ok $check\\n\")"
            echo "endif()"
        done <<<"$checks"
        echo 'find_package(Qt6 QUIET COMPONENTS Core)'
        echo 'if(Qt6_FOUND)'
        echo '  foreach(dir HEADERS PLUGINS TRANSLATIONS)'
        echo '    file(APPEND "${out}" "dir ${dir} ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_${dir}}\n")'
        echo '  endforeach()'
        echo 'endif()'
    } >"$probe/CMakeLists.txt"
    if command -v cmake >/dev/null && cmake -S "$probe" -B "$probe/build" >"$probe/log" 2>&1; then
        cat "$probe/build/found"
    fi
    rm -rf "$probe"
}

# True if the thing a check names is on this system; $probed holds the
# probe's answer.
present() {
    local kind=${1%%:*} what=${1#*:} item dir python=python3
    [[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
    case $kind in
    cmd)
        for item in ${what//,/ }; do
            command -v "$item" >/dev/null || [[ -x /usr/games/$item ]] || return 1
        done
        ;;
    cmake) grep -qxF "ok $1" <<<"$probed" ;;
    header) [[ -e /usr/include/$what || -e /usr/local/include/$what ]] ;;
    qtheader | qtplugin | qttr)
        case $kind in
        qtheader) dir=HEADERS ;;
        qtplugin) dir=PLUGINS ;;
        qttr) dir=TRANSLATIONS ;;
        esac
        dir=$(sed -n "s/^dir $dir //p" <<<"$probed")
        [[ -n $dir ]] && compgen -G "$dir/$what" >/dev/null
        ;;
    py) "$python" -c "import $what" 2>/dev/null ;;
    gi) "$python" -c "import gi; gi.require_version('$what', '2.0')" 2>/dev/null ;;
    font) command -v fc-list >/dev/null && [[ -n $(fc-list "${what//_/ }" 2>/dev/null) ]] ;;
    file)
        for item in ${what//,/ }; do
            [[ -e $item ]] && return 0
        done
        return 1
        ;;
    *) return 1 ;;
    esac
}

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    family=$(system_family)
    case $family in
    fedora) column=3 installer="dnf install" ;;
    arch) column=4 installer="pacman -S --needed" ;;
    opensuse) column=5 installer="zypper install" ;;
    *) column="" installer="" ;;
    esac
    rows=()
    for p in "${packages[@]}"; do
        row=$(awk -v p="$p" '$1 == p' <<<"$elsewhere")
        rows+=("${row:-$p -}")
    done
    probed=$(cmake_probe "$(printf '%s\n' "${rows[@]}" | awk '{print $2}')")
    missing=() names=() unknown=()
    for row in "${rows[@]}"; do
        read -r -a cells <<<"$row"
        present "${cells[1]}" && continue
        missing+=("${cells[0]}")
        name=-
        [[ -n $column ]] && name=${cells[column - 1]:--}
        if [[ $name == - ]]; then
            unknown+=("${cells[0]} (${cells[1]})")
        else
            names+=("${name//,/ }")
        fi
    done
    if ((${#missing[@]} == 0)); then
        echo "install-deps: no apt here ($family); everything the sets $* need is installed"
        exit 0
    fi
    {
        echo "install-deps: no apt here ($family), so nothing is installed; the sets $* need these:"
        if ((${#names[@]})); then
            echo "  ${installer%% *} names: ${names[*]}"
            echo "  for instance: sudo $installer ${names[*]}"
        fi
        if ((${#unknown[@]})); then
            echo "  no $family name known for these; Debian's name, and what it gives:"
            printf '    %s\n' "${unknown[@]}"
        fi
        echo "install-deps: install them, then run this again."
    } >&2
    exit 1
fi

# --- Debian -----------------------------------------------------------------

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

# The locks apt and dpkg take, and how long to wait for another holder.
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
wait_until=$((SECONDS + ${DURGONDA_APT_WAIT:-300}))

# The process that holds one of the locks, as "PID, NAME, holding LOCK",
# from the kernel's list of locks; nothing when none is held or /proc has
# no list.
lock_holder() {
    local lock id pid
    [[ -r /proc/locks ]] || return 0
    for lock in "${locks[@]}"; do
        [[ -e $lock ]] || continue
        # As /proc/locks names a file: MAJOR:MINOR (hex) and inode.
        id=$(stat -c '%Hd %Ld %i' "$lock" | { read -r ma mi ino; printf '%02x:%02x:%s' "$ma" "$mi" "$ino"; })
        pid=$(awk -v id="$id" '$6 == id || $7 == id { print ($6 == id) ? $5 : $6; exit }' /proc/locks)
        if [[ -n $pid ]]; then
            echo "$pid, $(cat "/proc/$pid/comm" 2>/dev/null || echo '?'), holding $lock"
            return 0
        fi
    done
}

# Waits while another apt or dpkg holds a lock, saying so once; false when
# it still holds one at the end of the wait.
wait_for_locks() {
    local holder said=""
    while holder=$(lock_holder) && [[ -n $holder ]]; do
        if ((SECONDS >= wait_until)); then
            echo "install-deps: the package manager is still busy (process $holder); try again when it is done" >&2
            return 1
        fi
        if [[ $said != "$holder" ]]; then
            echo "install-deps: another package manager is at work (process $holder); waiting for it, up to $((wait_until - SECONDS)) s"
            said=$holder
        fi
        sleep 2
    done
    [[ -z $said ]] || echo "install-deps: the package manager is free again"
}

apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q)
wait_for_locks
"${apt[@]}" update
wait_for_locks
# A lock taken again in between is waited for by apt itself.
"${apt[@]}" -o DPkg::Lock::Timeout=$((wait_until > SECONDS ? wait_until - SECONDS : 1)) \
    install -y --no-install-recommends "${missing[@]}" </dev/null
