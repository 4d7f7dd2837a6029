#!/usr/bin/env bash
# Installs everything the project needs on a fresh Debian 12 machine.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libgtest-dev googletest
  libogre-1.12-dev ogre-1.12-tools
  libode-dev libois-dev
  libx11-dev libxi-dev libxrandr-dev libgl-dev libglx-mesa0 libgl1-mesa-dri mesa-utils
  libxft-dev
  libopenal-dev libopenal1 libmpg123-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  xvfb xauth xdotool x11-utils imagemagick
  fonts-dejavu-core fonts-ipafont-gothic
  sox libsox-fmt-mp3 lame python3 libjpeg-dev
  libcairo2-dev libpango1.0-dev
  clang-14 libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
