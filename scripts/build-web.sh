#!/usr/bin/env bash
# Installs emscripten and Chromium from Debian, then builds build-web/: the
# page korvanta.html with its .js, .wasm and .data, and the runner for node.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(emscripten chromium cc65 cmake ninja-build fonts-droid-fallback fonts-dejavu-core libimgui-dev)
# Node.js and npm: the machine's own when it has them (a newer nodejs
# package conflicts with Debian's npm), else Debian's.
command -v npm >/dev/null || packages+=(nodejs npm)
scripts/install-packages.sh --lean "${packages[@]}"
# emscripten's linker runs its JavaScript tools with Debian's node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" >/dev/null
ninja -C build-web -j"$(nproc)"
# The page's tests drive Debian's Chromium through puppeteer-core, pinned in
# tests/web/package-lock.json; it downloads no browser of its own.
mkdir -p build-web/web-tests
cp tests/web/package.json tests/web/package-lock.json build-web/web-tests/
if [ ! -d build-web/web-tests/node_modules/puppeteer-core ]; then
  (cd build-web/web-tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
