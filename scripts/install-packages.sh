#!/usr/bin/env bash
# Installs the Debian packages named that are not installed yet (as root, or
# through sudo). With --lean, without their recommended extras.
set -euo pipefail
options=()
if [ "${1:-}" = "--lean" ]; then
  options=(--no-install-recommends)
  shift
fi
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${options[@]}" "${missing[@]}"
