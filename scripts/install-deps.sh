#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Annalex need, if missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    clang libclang-rt-14-dev
    llvm # llvm-symbolizer: sanitizer and fuzzer reports name functions and lines
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev qt6-qpa-plugins qt6-wayland
    qt6-svg-dev # the timeline's SVG pictures
    libxkbcommon-dev # looked for by Qt's CMake package; without it configuring warns about XKB
    fonts-dejavu-core
    poppler-utils
    bfs # the disk walk's benchmark compares it with find and bfs
    xvfb xauth
    librsvg2-bin
    desktop-file-utils appstream libxml2-utils shared-mime-info dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
