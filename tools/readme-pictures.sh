#!/usr/bin/env bash
# Regenerates every picture of the README (docs/*.png) with the scripted runner and the preview
# tool, from the build folder where they read Data/. Builds what they need first; without a
# display they run on a virtual one (Xvfb). Usage: tools/readme-pictures.sh [BUILD_DIR]
#
# Each picture is one line of pictures() below:
#   runner NAME.png FRAME [Runner arguments...]   frame FRAME of the real program (--frames FRAME
#                                                 unless the arguments give more)
#   preview NAME.png MODEL [Preview options...]   a model drawn with the game's standard shader
#   testshot NAME.png PROGRAM SHOT.png            the frame a test program writes as SHOT.png
#                                                 into QM_SHOT_DIR (for what the runner cannot
#                                                 reach yet)
# They run in the build folder: Data/ paths as the game names them, repository files (a Runner
# --script) as "$root/...".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
cd "$root"

pictures() {
  preview course-start.png Data/Object/StageObject/Stage.gltf --eye 0 8 0 --size 960 540 --void --fp rest
  preview course-above.png Data/Object/StageObject/Stage.gltf --size 960 540 --eye 620 1250 -150 --look 0 -40 1000 --far 6000 --nofog --fov 55 --void --add Data/Object/Enemy/Enemy.gltf 0 197.5 700 --add Data/Object/Enemy/Enemy.gltf 0 130 1300
  runner title.png 44
  runner wire.png 153 --script "$root/tools/pictures/wire.txt"
  runner hang.png 375 --script "$root/tests/e2e/Moves.script"
  runner goal.png 1890 --script "$root/tests/e2e/Course.script"
  runner result.png 2105 --script "$root/tests/e2e/Course.script"
  runner enemy-glow.png 60 --script "$root/tools/pictures/enemy-glow.txt" --spawn 0,200,610
  runner bullet.png 124 --script "$root/tools/pictures/enemy-glow.txt" --spawn 0,200,610
}

runner() {
  local name=$1 frame=$2
  shift 2
  echo "docs/$name: tools/Runner --frames $frame --shot $frame:... $*"
  tools/Runner --frames "$frame" --shot "$frame:$root/docs/$name" "$@"
}

preview() {
  local name=$1 model=$2
  shift 2
  echo "docs/$name: tools/Preview $model ... $*"
  tools/Preview "$model" "$root/docs/$name" "$@" > /dev/null
}

testshot() {
  local name=$1 program=$2 shot=$3
  local dir
  dir=$(mktemp -d)
  echo "docs/$name: QM_SHOT_DIR=... $program"
  QM_SHOT_DIR=$dir "$program" > /dev/null
  mv "$dir/$shot" "$root/docs/$name"
  rmdir "$dir"
}

# The drawing runs in a second invocation of this script so that xvfb-run can wrap it.
if [ "${QM_PICTURES_DRAW:-}" = 1 ]; then
  cd "$build"
  pictures
  exit 0
fi

mkdir -p "$(dirname "$build")"
tools/setup.sh "$build" --target Runner --target Preview --target qm_data --target content_ResultScreenGL
export QM_PICTURES_DRAW=1 SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$0" "$build"
fi
exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$build"
