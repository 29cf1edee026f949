#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build, the same suite
# with AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer (its corpus replayed,
# then a fixed-seed exploration of a fixed number of runs). Without a display the tests run on
# a virtual one (Xvfb). CTest prints each test as it ends.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p build
jobs=$(nproc)

export SDL_AUDIODRIVER=dummy
export MESA_SHADER_CACHE_DISABLE=true
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The suites run in a second invocation of this script so that xvfb-run can wrap them.
if [ "${1:-}" != "--suites" ]; then
  echo "== building build/release (the game, its Data/, the tools, tests and benchmarks)"
  tools/setup.sh build/release -DQM_BENCH=ON
  echo "== building build/asan (the same under AddressSanitizer and UndefinedBehaviorSanitizer)"
  tools/setup.sh build/asan -DQM_SANITIZE=ON -DQM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  echo "== building build/fuzz (the fuzzers)"
  tools/setup.sh build/fuzz -DQM_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$0" --suites
  fi
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" --suites
fi

status=0
# The soak (e2e_Soak) plays the whole game four times over and prints nothing until it ends:
# two to three minutes in release on an idle machine, more on a busy one.
echo "== release suite: every test; e2e_Soak alone takes minutes"
ctest --test-dir build/release -j "$jobs" --output-on-failure || status=1
echo "== sanitizer suite: the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build/asan -j "$jobs" --output-on-failure || status=1
echo "== fuzzers: each replays its corpus, then explores from a fixed seed"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure || status=1
exit $status
