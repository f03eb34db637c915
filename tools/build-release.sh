#!/usr/bin/env bash
# The user's build, into build-release/ (or the folder given): the 64-bit
# programs for x86-64-v2 (popcnt, SSE4.2: every x86-64 processor since about
# 2009) with link-time optimisation and a profile-guided pass trained on
# bench-search and a short perft; the 32-bit program with its own baseline
# and link-time optimisation. The tools CI needs to compare it with the test
# build are built alongside. Does nothing when the build is newer than every
# source.
# Usage: tools/build-release.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-release}
stamp=$dir/release.stamp

sources=(board eval search frontend book tablebases platform tools CMakeLists.txt)
if [ -e "$stamp" ] && [ -z "$(find "${sources[@]}" -newer "$stamp" -print -quit)" ]; then
  echo "$dir is up to date"
  exit 0
fi
rm -f "$stamp"

config=(-DCMAKE_BUILD_TYPE=Release -DQR_BUILD_TESTS=OFF -DQR_ARCH_64=x86-64-v2)
trained=(bench-search bench-search-par perft perft-par)
release=(quillrand64 quillrand64par quillrand32 bench-search bench-search-par bench-search32
         bench-perft perft perft-par perft32)

# 1. The instrumented 64-bit programs, and their training runs. Counts of an
#    earlier run would add up with the new ones: they go first.
if [ -d "$dir" ]; then find "$dir" -name '*.gcda' -delete; fi
# The profile is taken before link-time optimisation, so the instrumented
# programs are linked without it.
QR_TARGET="${trained[*]}" tools/setup.sh "$dir" "${config[@]}" -DQR_PGO=generate \
  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF
for flavour in "" -par; do
  # bench-search fails when its node total is not the expected one.
  "$dir/tools/bench-search$flavour" --passes 1 >/dev/null
  "$dir/tools/perft$flavour" "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 4 >/dev/null
  "$dir/tools/perft$flavour" "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -" 3 >/dev/null
  "$dir/tools/perft$flavour" "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -" 4 >/dev/null
done

# 2. The optimised build from those profiles.
QR_TARGET="${release[*]}" tools/setup.sh "$dir" "${config[@]}" -DQR_PGO=use \
  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON

# 3. The 64-bit programs count bits with the processor's instruction.
for program in "$dir/quillrand64" "$dir/quillrand64par"; do
  if nm "$program" | grep -q __popcount; then
    echo "$program calls a software bit count" >&2
    exit 1
  fi
done
touch "$stamp"
echo "release programs: $dir/quillrand64, $dir/quillrand64par, $dir/quillrand32"
