#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 (as root, or via sudo).
set -euo pipefail
packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev cc65 libsdl2-dev libimgui-dev fonts-droid-fallback fonts-dejavu-core xvfb xauth xdotool x11-utils imagemagick)
# The libretro core's header and the front end its tests run it in, the
# desktop entry and game types' tools the install test uses, and the window
# manager the full-screen test runs under, without their recommended extras.
lean=(retroarch-dev retroarch libretro-core-info desktop-file-utils shared-mime-info openbox)
"$(dirname "$0")/install-packages.sh" "${packages[@]}"
"$(dirname "$0")/install-packages.sh" --lean "${lean[@]}"
