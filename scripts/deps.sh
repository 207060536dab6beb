#!/usr/bin/env bash
# Installs every Debian package the client, its tools and its tests need. Idempotent; quiet when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libx11-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0 mesa-utils
  libjpeg62-turbo-dev libfreetype-dev zlib1g-dev libvorbis-dev libogg-dev libode-dev
  libboost-dev libxml2-dev libssl-dev openssl
  libwebkit2gtk-4.1-dev libgtk-3-dev libunwind-dev libopenal-dev libopenal1
  xvfb xauth x11-utils xdotool imagemagick libx11-dev libxfixes-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev llvm lld
  libstb-dev fonts-dejavu-core
  file procps psmisc
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "deps: installing ${missing[*]}"
if ! $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/zenthara-apt.log 2>&1; then
  $sudo apt-get update -q >>/tmp/zenthara-apt.log 2>&1
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >>/tmp/zenthara-apt.log 2>&1 || {
    tail -n 30 /tmp/zenthara-apt.log >&2
    exit 1
  }
fi
