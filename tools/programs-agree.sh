#!/usr/bin/env bash
# The 64-bit, parallel and 32-bit programs must give the same answers.
# Usage: programs-agree.sh [build-dir [other-build-dir]]
# With a second build (the release build), its three programs must also give
# the answers of the first build's: the same perft counts and the same
# search, node for node.
set -euo pipefail
dirs=("${1:-build}/tools")
first=${dirs[0]}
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
# bench-search fails by itself when its node total is not the expected one.
check bench-search --nodes-only
# Tablebase probes on the generated tables of the tests, in both colour
# orientations, and a sparse table of more than 4 GB read near its end.
tables=${1:-build}/tables
fens=("8/8/8/5k2/8/8/1Q6/K7 w - - 0 1" "k7/1q6/8/8/5K2/8/8/8 b - - 0 1" "7k/6r1/8/8/8/8/8/2KQ4 b - - 0 1"
  "2kq4/8/8/8/8/8/6R1/7K w - - 0 1" "8/8/3k4/8/8/3K4/3P4/8 w - - 0 1")
check --first-build-only tb-probe "$tables" "${fens[@]}"
# The same tables compressed: the same answers.
check --first-build-only tb-probe "$tables-emd" "${fens[@]}"
if [ "$("$first/tb-probe" "$tables" "${fens[@]}")" != "$("$first/tb-probe" "$tables-emd" "${fens[@]}")" ]; then
  failed=$((failed + 1))
  echo "compressed tables answer otherwise than plain ones"
fi
big=$(mktemp -d)
truncate -s 5489194800 "$big/kbnkbn.nbw"
printf 'd' | dd of="$big/kbnkbn.nbw" bs=1 seek=5489194799 conv=notrunc status=none
check --first-build-only tb-probe --raw "$big" 180 0 5489194799 4294967296
if ! "$first/tb-probe" --raw "$big" 180 0 5489194799 | grep -q ": 32740$"; then
  failed=$((failed + 1))
  echo "the large table's last entry is not read"
fi
rm -rf "$big"
check --first-build-only tb-index-check 40
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
