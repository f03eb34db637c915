#!/usr/bin/env bash
# The 64-bit, parallel and 32-bit programs must give the same answers.
set -euo pipefail
dir=${1:-build}/tools
passed=0
failed=0
# Where the kernel cannot run 32-bit programs, run them under user-mode emulation.
run32=()
if ! "$dir/perft32" "8/8/8/8/8/8/8/K6k w - -" 1 >/dev/null 2>&1; then
  run32=(qemu-i386)
fi
check() {
  local name=$1; shift
  local a b c
  a=$("$dir/$name" "$@")
  b=$("$dir/$name-par" "$@")
  c=$("${run32[@]}" "$dir/${name}32" "$@")
  last_output=$a
  if [ "$a" = "$b" ] && [ "$a" = "$c" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "programs disagree: $name $*"
  fi
}
check table-digest
check perft --divide "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" 4
check perft --divide "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -" 3
check perft --divide "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -" 5
check perft "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1" 4
check bench-search --nodes-only
# The search's node total over the benchmark positions: a change of what the
# search visits shows here; update the figure together with such a change.
expected_search_nodes=773859
if [ "$(tail -n 1 <<<"$last_output")" = "total: $expected_search_nodes nodes" ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "bench-search: $(tail -n 1 <<<"$last_output"), expected $expected_search_nodes nodes"
fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
