#!/usr/bin/env bash
# Installs the tools, builds build/ and runs the emulator on the game named
# as the first argument, or on the bundled demo: in a window (the desktop
# program) when a display is available, otherwise the headless runner, which
# writes the last frame as a PNG file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the programs and our own 6502 programs: the tests wait for the test command.
ninja -C build -j"$(nproc)" korvanta korvanta-cli asm_programs
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/korvanta ]; then
  exec build/korvanta "$@"
fi
game="${1:-build/roms/demo.nes}"
shift || true
shot=build/last-frame.png
echo "run.sh: no display, so no window: running 600 frames headless; the last frame goes to $shot"
build/korvanta-cli "$game" --frames 600 --bench --screenshot "$shot" "$@"
echo "run.sh: the last frame is in $shot"
