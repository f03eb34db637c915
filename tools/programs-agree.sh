#!/usr/bin/env bash
# The 64-bit, parallel and 32-bit programs must give the same answers.
# Usage: programs-agree.sh [build-dir [other-build-dir]]
# With a second build (the release build), its three programs must also give
# the answers of the first build's: the same perft counts and the same
# search, node for node.
set -euo pipefail
dirs=("${1:-build}/tools")
if [ -n "${2:-}" ]; then dirs+=("$2/tools"); fi
passed=0
failed=0
# Where the kernel cannot run 32-bit programs, run them under user-mode emulation.
run32=()
if ! "${dirs[0]}/perft32" "8/8/8/8/8/8/8/K6k w - -" 1 >/dev/null 2>&1; then
  run32=(qemu-i386)
fi
# check [--first-build-only] TOOL ARGS...
check() {
  local searched=("${dirs[@]}")
  if [ "$1" = --first-build-only ]; then
    searched=("${dirs[0]}")
    shift
  fi
  local name=$1; shift
  local reference dir out agree=1
  reference=$("${dirs[0]}/$name" "$@")
  for dir in "${searched[@]}"; do
    for out in "$("$dir/$name" "$@")" "$("$dir/$name-par" "$@")" \
               "$("${run32[@]}" "$dir/${name}32" "$@")"; do
      [ "$out" = "$reference" ] || agree=0
    done
  done
  if [ "$agree" = 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "programs disagree: $name $*"
  fi
}
check --first-build-only table-digest
check perft --divide "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 4
check perft --divide "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -" 3
check perft --divide "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -" 5
check perft "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1" 4
check bench-search --nodes-only
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
