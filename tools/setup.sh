#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build needs (only those
# missing), then configures and builds one tree, whole or only the targets named.
# Usage: tools/setup.sh BUILD_DIR [--target NAME]... [cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ pkg-config libsdl2-dev libepoxy-dev libfaudio-dev libtinygltf-dev
  nlohmann-json3-dev libstb-dev libjpeg62-turbo-dev libgif-dev libgtest-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri
  libegl-mesa0 libglx-mesa0 fonts-dejavu-core clang libclang-rt-14-dev libx11-dev libxtst-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

dir=$1; shift
targets=()
while [ "${1:-}" = "--target" ]; do
  targets+=(--target "$2")
  shift 2
done
mkdir -p "$(dirname "$dir")"
jobs=$(nproc)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs" "${targets[@]}"
