#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 (as root, or via sudo).
set -euo pipefail
packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev cc65 libsdl2-dev libimgui-dev fonts-droid-fallback fonts-dejavu-core xvfb xauth xdotool x11-utils imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The libretro core's header and the front end its tests run it in, the
# desktop entry and game types' tools the install test uses, and the window
# manager the full-screen test runs under, without their recommended extras.
lean=(retroarch-dev retroarch libretro-core-info desktop-file-utils shared-mime-info openbox)
missingLean=()
for p in "${lean[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missingLean+=("$p")
done
if [ $((${#missing[@]} + ${#missingLean[@]})) -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -qq "${missing[@]}"
  [ ${#missingLean[@]} -eq 0 ] || $SUDO apt-get install -y -qq --no-install-recommends "${missingLean[@]}"
fi
