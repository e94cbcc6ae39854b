#!/usr/bin/env bash
# Installs the tools, builds everything in build/ and runs all tests: the
# optimised build, then the same tests under AddressSanitizer and UBSan,
# then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/check-layout.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build -j"$jobs"
# The Windows program, cross-compiled; its tests run the x86_64 build under wine.
scripts/build-windows.sh
# The desktop programs' tests need a display (a virtual one) and take it
# one at a time: they find their windows by title. They wait on real windows,
# so a failed one gets a second try (reported by ctest when it is needed).
# The Linux program's display does not reset (-noreset): by default the
# server resets whenever its last client leaves, and a program starting just
# then now and again ran with no window on the server. The Windows program's
# tests keep the reset, which clears what a finished wine session leaves.
(cd build && ctest --output-on-failure -j"$jobs" -E '^(DesktopProgram|WindowsProgram)\.')
(cd build && xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --output-on-failure --repeat until-pass:2 -R '^DesktopProgram\.')
(cd build && xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure --repeat until-pass:2 -R '^WindowsProgram\.')
# The browser build: the runner under node against the recorded digests,
# and the page in headless Chromium (a page test gets a second try, as the
# window tests do).
scripts/build-web.sh
(cd build-web && ctest --output-on-failure -j"$jobs" --repeat until-pass:2)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANTA_SANITIZE=ON -DKORVANTA_BENCH=OFF -DKORVANTA_SDL=OFF >/dev/null
ninja -C build-asan -j"$jobs" korvanta_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 build-asan/korvanta_tests --gtest_brief=1

CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANTA_FUZZ=ON -DKORVANTA_BENCH=OFF -DKORVANTA_SDL=OFF >/dev/null
ninja -C build-fuzz -j"$jobs" fuzz_targets
for target in build-fuzz/*_fuzz; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  corpus="build-fuzz/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  "$target" -max_total_time=20 -rss_limit_mb=1024 "$corpus" 2>&1 | tail -n 2
done
echo "fuzz: all targets ran clean"
