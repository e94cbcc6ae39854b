#!/usr/bin/env bash
# Installs the mingw-w64 cross compilers and wine, then builds the Windows
# program twice: build-win32/Korvanta.exe (i686, the program that ships) and
# build-win64/Korvanta.exe (x86_64, the one the tests run under wine64,
# since 32-bit programs cannot start without wine32), each with the Velka1.kpl
# language plug-in beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine64 wine fonts-wqy-microhei cmake ninja-build g++)
# Never wine32: it breaks the plain wine command on these machines.
scripts/install-packages.sh --lean "${packages[@]}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
jobs=$(nproc)
for arch in i686:build-win32 x86_64:build-win64; do
  cmake -S . -B "${arch#*:}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-${arch%%:*}.cmake" "${launcher[@]}" >/dev/null
  ninja -C "${arch#*:}" -j"$jobs" Korvanta Velka1 NoMenuPlugIn BadFormatPlugIn
done
