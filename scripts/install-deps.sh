#!/usr/bin/env bash
# Installs what building, running and testing Tavlo needs on Debian 12.
set -euo pipefail
packages=(
    cmake g++ make
    qt6-base-dev libgl-dev qt6-qpa-plugins
    libpulse-dev pulseaudio pulseaudio-utils sox
    libxcb-damage0-dev pkg-config
    xvfb xauth xdotool x11-utils imagemagick desktop-file-utils iproute2 python3
    openbox dbus dbus-daemon dunst
    weston qt6-wayland
    clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
    dpkg-dev lintian appstream file
    at-spi2-core python3-pyatspi
    libminiupnpc-dev libnatpmp-dev
    miniupnpd-nftables nftables miniupnpc natpmpc
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
# The package test asks apt to resolve the built package against the
# archive, which needs the package lists even where nothing is missing.
if [ ${#missing[@]} -gt 0 ] || ! compgen -G "/var/lib/apt/lists/*_Packages*" > /dev/null; then
    $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
