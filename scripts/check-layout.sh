#!/usr/bin/env bash
# Fails when a file outside src/platform includes an OS or GUI header: the
# portable core reaches the operating system only through src/host.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='#\s*include\s*[<"](windows\.h|windef\.h|winuser\.h|mmsystem\.h|ddraw\.h|commdlg\.h|shellapi\.h|SDL[^">]*|imgui[^">]*|unistd\.h|fcntl\.h|sys/[^">]*|X11/[^">]*|dlfcn\.h|pthread\.h)[">]'
if grep -rnE "$pattern" src --include='*.cpp' --include='*.h' --include='*.def' | grep -v '^src/platform/'; then
  echo "layout: OS or GUI headers outside src/platform (above)" >&2
  exit 1
fi
echo "layout: only src/platform includes OS or GUI headers"
