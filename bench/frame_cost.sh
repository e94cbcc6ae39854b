#!/usr/bin/env bash
# Host instructions per emulated frame under callgrind, counted inside the
# frame driver only (start-up and file output excluded): every frame drawn,
# then one frame in 1000 drawn (skipped frames).
#   bench/frame_cost.sh [BUILD_DIR] [FRAMES] [GAME ...]
# Without games: our game and demo and the shared programs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
frames=${2:-300}
shift $(( $# < 2 ? $# : 2 ))
roms=../shared/roms/programs
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-16s %12s %12s\n' program drawn skipped
games=("$@")
[ ${#games[@]} -gt 0 ] || games=("$build/roms/game.nes" "$build/roms/demo.nes" "$roms/hello_mmc3.nes" "$roms/mappers.nes"
                                 "$roms/AccuracyCoin.nes" "$roms/full_palette.nes")
for game in "${games[@]}"; do
  [ -f "$game" ] || continue
  per_frame() {
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
      --toggle-collect='korvanta::FrameDriver::RunOneFrame()' \
      "$build/korvanta-cli" -f "$frames" "$@" "$game" 2>&1 >/dev/null |
      sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | awk -v f="$frames" '{ printf "%d", $1 / f }'
  }
  printf '%-16s %12s %12s\n' "$(basename "$game" .nes)" "$(per_frame)" "$(per_frame --skip 1000)"
done
