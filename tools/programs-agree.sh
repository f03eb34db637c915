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
# Tablebase probes on the generated tables of the tests, in both colour
# orientations, and a sparse table of more than 4 GB read near its end.
tables=${1:-build}/tables
fens=("8/8/8/5k2/8/8/1Q6/K7 w - - 0 1" "k7/1q6/8/8/5K2/8/8/8 b - - 0 1" "7k/6r1/8/8/8/8/8/2KQ4 b - - 0 1"
  "2kq4/8/8/8/8/8/6R1/7K w - - 0 1" "8/8/3k4/8/8/3K4/3P4/8 w - - 0 1")
check tb-probe "$tables" "${fens[@]}"
# The same tables compressed: the same answers.
check tb-probe "$tables-emd" "${fens[@]}"
if [ "$("$dir/tb-probe" "$tables" "${fens[@]}")" != "$("$dir/tb-probe" "$tables-emd" "${fens[@]}")" ]; then
  failed=$((failed + 1))
  echo "compressed tables answer otherwise than plain ones"
fi
big=$(mktemp -d)
truncate -s 5489194800 "$big/kbnkbn.nbw"
printf 'd' | dd of="$big/kbnkbn.nbw" bs=1 seek=5489194799 conv=notrunc status=none
check tb-probe --raw "$big" 180 0 5489194799 4294967296
if ! "$dir/tb-probe" --raw "$big" 180 0 5489194799 | grep -q ": 32740$"; then
  failed=$((failed + 1))
  echo "the large table's last entry is not read"
fi
rm -rf "$big"
check tb-index-check 40
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
