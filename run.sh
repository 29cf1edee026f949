#!/usr/bin/env bash
# Installs what is missing, builds the game and its Data/ (nothing else: no tests, no tools),
# and starts it from the build folder, where it reads Data/.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quellmark needs a display to show its window: no X11 or Wayland display is set (DISPLAY)." >&2
  exit 1
fi
mkdir -p build
tools/setup.sh build/release --target Quellmark --target qm_data
cd build/release
exec ./Quellmark
