#!/usr/bin/env bash
# Drives the built programs from outside, as interfaces do:
#   1. uci-smoke runs the scripted UCI dialogue against all three programs
#      (the 32-bit one under qemu-i386 where the kernel cannot run it);
#   2. xboard, headless, referees games of the 64-bit program behind polyglot
#      (Debian's UCI-to-xboard adapter) against fairymax;
#   3. xboard referees games of the 64-bit program in xboard protocol itself
#      against fairymax, from the initial position with an opening book and
#      book and position learning on (afterwards the book keeps its size and
#      index, the learning file holds whole records, and the next start opens
#      both again), and from a position that xboard sets up in the engine's
#      edit mode;
#   4. xboard analyses a position with the engine (analysis mode); the engine
#      finds the mate and its search ends, then moves are stepped forward on
#      xboard's board: xboard and the engine must keep one position.
# Every game must end by the rules (mate, resignation, draw), never by an
# illegal move, a lost connection or a fallen flag.
# Usage: tools/protocol-tests.sh [build-dir]     (after tools/setup.sh)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
dir=$(cd "${1:-build}" && pwd) || { echo "no build directory ${1:-build}"; echo "0 passed, 1 failed"; exit 1; }
PATH=$PATH:/usr/games

# Debian's programs, installed when missing; they are only run, as black boxes.
need=()
command -v polyglot >/dev/null 2>&1 || need+=(polyglot)
command -v xboard >/dev/null 2>&1 || need+=(xboard)
command -v fairymax >/dev/null 2>&1 || need+=(fairymax)
command -v xvfb-run >/dev/null 2>&1 || need+=(xvfb)
command -v xauth >/dev/null 2>&1 || need+=(xauth)
command -v xdotool >/dev/null 2>&1 || need+=(xdotool)
command -v stockfish >/dev/null 2>&1 || need+=(stockfish)
command -v qemu-i386 >/dev/null 2>&1 || need+=(qemu-user)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/protocol-tests.XXXXXX")
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok    $*"; }
fail() { failed=$((failed + 1)); echo "FAIL  $*"; }

# ---- 1. the UCI dialogue against each program ----

smoke=$dir/tools/uci-smoke
smoke_pids=()
smoke_names=()
start_smoke() {
  local name=$1
  local program=$dir/$name
  local run=()
  local scale=1
  if [ ! -x "$smoke" ] || [ ! -x "$program" ]; then
    fail "uci-smoke $name: $smoke or $program is not built"
    return
  fi
  # End of input ends the program at once; "Exec format error" means emulation.
  if ! "$program" </dev/null >/dev/null 2>&1; then
    run=(qemu-i386)
    scale=4
  fi
  # uci-smoke bounds every wait itself; the outer limit only guards the whole.
  timeout -k 10 600 "$smoke" -s "$scale" "${run[@]}" "$program" >"$work/smoke-$name.log" 2>&1 &
  smoke_pids+=($!)
  smoke_names+=("$name")
}

finish_smoke() {
  local i name last p f
  for i in "${!smoke_pids[@]}"; do
    name=${smoke_names[$i]}
    wait "${smoke_pids[$i]}"
    last=$(tail -n 1 "$work/smoke-$name.log")
    if [[ $last =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
      p=${BASH_REMATCH[1]}
      f=${BASH_REMATCH[2]}
      passed=$((passed + p))
      failed=$((failed + f))
      echo "uci-smoke $name: $last"
      # Each failure with the end of its dialogue.
      grep -E '^(FAIL|      )' "$work/smoke-$name.log" | sed "s/^/  $name: /"
    else
      fail "uci-smoke $name did not finish"
      tail -n 20 "$work/smoke-$name.log" | sed "s/^/  $name: /"
    fi
  done
}

# ---- 2 and 3. games refereed by xboard ----

match_pids=()
match_names=()
# start_match NAME DISPLAY XBOARD-ENGINE-ARGS...: a 2-game match against fairymax.
start_match() {
  local name=$1 display=$2
  shift 2
  local w=$work/$name
  mkdir -p "$w/home" "$w/engine" "$w/fairymax"
  if [ ! -x "$dir/quillrand64" ]; then
    fail "$name: $dir/quillrand64 is not built"
    return
  fi
  # The engine's folder holds its weights file, as a user's installation does.
  cp "$dir/values.txt" "$w/engine/" 2>/dev/null || true
  # Short games with pondering on; very long games are adjudicated as draws
  # so that the run keeps within its time.
  HOME=$w/home timeout -k 10 240 xvfb-run -a -n "$display" xboard \
    "$@" -fd "$w/engine" \
    -scp fairymax -sd "$w/fairymax" \
    -matchGames 2 -tc 0:10 -inc 0.1 -ponder -matchPause 1000 -adjudicateDrawMoves 150 \
    -autoCallFlag true -xexit -saveSettingsOnExit false -soundProgram true \
    -sgf "$w/games.pgn" -debug -nameOfDebugFile "$w/debug.txt" \
    >"$w/xboard.log" 2>&1 &
  match_pids+=($!)
  match_names+=("$name")
}

check_match() {
  local name=$1 rc=$2
  local w=$work/$name
  if [ "$rc" = 0 ] && grep -q 'final score' "$w/xboard.log"; then
    pass "$name: the match ran to its end ($(grep -o 'final score.*' "$w/xboard.log"))"
  else
    fail "$name: the match did not end normally (status $rc)"
    grep -v -E 'ALSA|aplay' "$w/xboard.log" | tail -n 5 | sed "s/^/  $name: /"
  fi
  touch "$w/games.pgn" "$w/debug.txt"
  local games
  games=$(grep -c '^\[Result "' "$w/games.pgn")
  if [ "$games" = 2 ]; then pass "$name: 2 games recorded"; else fail "$name: $games games recorded, expected 2"; fi
  # The closing comment and result of each game, e.g. "{Xboard adjudication: Checkmate} 1-0".
  local ending
  while IFS= read -r ending; do
    if [[ $ending =~ (1-0|0-1|1/2-1/2)$ ]] &&
      ! grep -q -i -E 'time|flag|illegal|crash|exit|error|disconnect|claim|forfeit|abort|unfinished|killed' <<<"$ending"; then
      pass "$name: game ended by the rules: $ending"
    else
      fail "$name: game ended badly: $ending"
    fi
  done < <(tr '\n' ' ' <"$w/games.pgn" | grep -o -E '\{[^{}]*\} *(1-0|0-1|1/2-1/2|\*)')
  local logs=("$w/debug.txt")
  [ -f "$w/polyglot.log" ] && logs+=("$w/polyglot.log")
  if grep -q -i 'illegal' "${logs[@]}"; then
    fail "$name: an illegal move was reported"
    grep -i 'illegal' "${logs[@]}" | head -n 5 | sed "s/^/  $name: /"
  else
    pass "$name: no illegal move reported by the engine, the adapter or xboard"
  fi
  if grep -q 'Error loading values.txt' "${logs[@]}"; then
    fail "$name: the engine started without its weights file"
  else
    pass "$name: the engine read its weights file"
  fi
  if grep -q -i -E 'exited unexpectedly|error (writing|reading)|broken pipe' "$w/xboard.log" "$w/debug.txt"; then
    fail "$name: a program ended or stopped answering during the match"
  else
    pass "$name: no program ended during the match"
  fi
}

finish_matches() {
  local i rc
  for i in "${!match_pids[@]}"; do
    wait "${match_pids[$i]}"
    rc=$?
    check_match "${match_names[$i]}" "$rc"
  done
  match_pids=()
  match_names=()
}

engine=$dir/quillrand64
polyglot_match() {
  start_match polyglot-vs-fairymax 91 -fcp "$engine" -fUCI \
    -adapterCommand "polyglot -noini -log true -lf $work/polyglot-vs-fairymax/polyglot.log -ec \"%fcp\" -ed \"%fd\""
}
xboard_match() {
  # The engine plays from a small book with book and position learning on.
  prepare_learning "$work/xboard-vs-fairymax/engine"
  # Protocol 1: the engine sends no "feature" lines, so xboard need not wait for them.
  start_match xboard-vs-fairymax 92 -fcp "$engine" -firstProtocolVersion 1
}

# ---- the book and the learning file after the xboard games ----

book_lines() {
  local start='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR'
  cat <<LINES
$start w;e2e4;0;0
$start w;d2d4;0;0
rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b;e7e5;0;0
rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b;c7c5;0;0
rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b;d7d5;0;0
rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b;g8f6;0;0
rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w;g1f3;0;0
rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b;b8c6;0;0
rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w;g1f3;0;0
rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w;c2c4;0;0
rnbqkb1r/pppppppp/5n2/8/3P4/8/PPP1PPPP/RNBQKBNR w;c2c4;0;0
LINES
}

prepare_learning() {
  local e=$1
  mkdir -p "$e"
  book_lines | "$dir/tools/make-book" "$e/Book.obk" 1 >/dev/null
  cp "$e/Book.obk" "$work/Book.obk.before"
  printf 'Learning = on\nUseLearningData = on\nLogLearningIntoFile = on\n' >"$e/Quillrand.ini"
}

check_learning_files() {
  local e=$work/xboard-vs-fairymax/engine
  local book=$e/Book.obk before=$work/Book.obk.before learn=$e/Learn.lr1
  if [ ! -f "$book" ] || [ ! -f "$before" ]; then
    fail "book learning: no book in the engine's directory"
    return
  fi
  # The header and the index (8 positions: 36 + 12 x 8 bytes) stay as written.
  if [ "$(stat -c %s "$book")" = "$(stat -c %s "$before")" ] && cmp -s -n 132 "$book" "$before"; then
    local changed=unchanged
    cmp -s "$book" "$before" || changed=updated
    pass "book learning: the book kept its size and index (statistics $changed)"
  else
    fail "book learning: the book changed its size or its index"
  fi
  local size
  size=$(stat -c %s "$learn" 2>/dev/null || echo 0)
  if [ "$size" -ge 262167 ] && [ $(((size - 262167) % 24)) = 0 ]; then
    pass "position learning: the learning file holds its header and $(((size - 262167) / 24)) whole records"
  else
    fail "position learning: the learning file has $size bytes"
  fi
  # The next start reads both again.
  local out
  out=$(cd "$e" && printf 'bkm\nquit\n' | timeout 60 "$engine" 2>&1)
  if grep -q '^8 nodes in openings book$' <<<"$out" && grep -q 'moves from current pos in book:' <<<"$out" &&
    ! grep -q -E 'Error opening|Invalid' <<<"$out"; then
    pass "book and learning files open again at the next start"
  else
    fail "book and learning files do not open again at the next start"
    tail -n 5 <<<"$out" | sed 's/^/  /'
  fi
}

# Black to move with two rooks against the bare king: each game ends in a few
# moves. xboard sends the position with "edit" to a protocol 1 engine.
edit_match() {
  local w=$work/edit-vs-fairymax
  mkdir -p "$w"
  echo "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1" >"$w/start.fen"
  start_match edit-vs-fairymax 93 -fcp "$engine" -firstProtocolVersion 1 -lpf "$w/start.fen"
}

check_edit_setup() {
  local w=$work/edit-vs-fairymax
  if grep -q '>first : edit' "$w/debug.txt" 2>/dev/null &&
    [ "$(grep -c '^\[FEN "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1"\]' "$w/games.pgn" 2>/dev/null)" = 2 ]; then
    pass "edit-vs-fairymax: both games started from the position set up in edit mode"
  else
    fail "edit-vs-fairymax: the position was not set up in edit mode"
  fi
}

# ---- 4. an analysis session ----

# White mates at once with Ra8; the game then goes 1. h3 h6.
analysis_game() {
  cat <<'GAME'
[Event "analysis"]
[Site "?"]
[Date "????.??.??"]
[Round "?"]
[White "?"]
[Black "?"]
[Result "*"]
[SetUp "1"]
[FEN "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1"]

1. h3 h6 *
GAME
}

# Runs under xvfb-run: xboard in analysis mode on the loaded game, which it
# leaves at its start; the keyboard steps its moves forward (alt+Right), each
# once the engine has answered the last.
# Usage: analysis_driver WORK ENGINE
analysis_driver() {
  local w=$1 engine=$2 debug=$1/debug.txt window="" i
  xboard -fcp "$engine" -fd "$w/engine" -firstProtocolVersion 1 -lgf "$w/game.pgn" -td -1 \
    -mode Analysis -saveSettingsOnExit false -soundProgram true \
    -debug -nameOfDebugFile "$debug" >"$w/xboard.log" 2>&1 &
  local xboard_pid=$!
  # waits_for PATTERN [AFTER-LINE]: until the debug log holds a line matching
  # PATTERN behind line AFTER-LINE; at most 60 s.
  waits_for() {
    local i
    for ((i = 0; i < 600; i++)); do
      tail -n +"${2:-1}" "$debug" 2>/dev/null | grep -q -E "$1" && return 0
      sleep 0.1
    done
    echo "analysis: no line matching '$1' in the debug log"
    return 1
  }
  step() {
    local from
    from=$(wc -l <"$debug")
    xdotool windowfocus --sync "$window" key alt+Right
    # The move reaches the engine, then a thinking line comes back.
    waits_for ">first : $1\$" "$from" && from=$(grep -n ">first : $1\$" "$debug" | tail -n 1 | cut -d: -f1) &&
      waits_for '<first : [0-9]+ -?[0-9]+ [0-9]+ [0-9]+ ' "$((from + 1))"
  }
  # 1. The mate is found: a thinking line with a mate score, the search over.
  if waits_for '<first : [0-9]+ 327[0-9][0-9] '; then
    for ((i = 0; i < 100; i++)); do
      window=$(xdotool search --onlyvisible --name '^xboard' 2>/dev/null | head -n 1)
      [ -n "$window" ] && break
      sleep 0.1
    done
    sleep 1
    # 2. The moves of the game, one at a time.
    step h2h3 && step h7h6
    sleep 1
  fi
  kill "$xboard_pid" 2>/dev/null
  wait "$xboard_pid" 2>/dev/null
}

analysis_session() {
  local w=$work/analysis
  mkdir -p "$w/home" "$w/engine"
  cp "$dir/values.txt" "$w/engine/" 2>/dev/null || true
  analysis_game >"$w/game.pgn"
  # xvfb-run is a plain sh script: the driver goes to it as a file.
  { declare -f analysis_driver; echo 'analysis_driver "$@"'; } >"$w/driver.sh"
  HOME=$w/home timeout -k 10 180 xvfb-run -a -n 94 bash "$w/driver.sh" "$w" "$engine" >"$w/driver.log" 2>&1
  touch "$w/debug.txt"
  local debug=$w/debug.txt
  if grep -q '>first : analyze' "$debug" && grep -q -E '<first : [0-9]+ 327[0-9][0-9] ' "$debug"; then
    pass "analysis: the engine analysed the position xboard set up and found the mate"
  else
    fail "analysis: no analysis of the position, or no mate found"
    sed 's/^/  analysis: /' "$w/driver.log"
  fi
  if grep -q '>first : h2h3$' "$debug" && grep -q '>first : h7h6$' "$debug"; then
    pass "analysis: xboard sent both moves stepped forward on its board"
  else
    fail "analysis: xboard did not send the moves stepped forward"
    sed 's/^/  analysis: /' "$w/driver.log"
  fi
  # The engine's lines are thinking lines, never a move of its own.
  if ! grep -q '>first : h7h6$' "$debug" || grep -q -E 'Undoing extra move|<first : move |[Ii]llegal' "$debug"; then
    fail "analysis: xboard and the engine lost their common position"
    grep -E 'Undoing extra move|<first : move |[Ii]llegal' "$debug" | head -n 5 | sed 's/^/  analysis: /'
  else
    pass "analysis: the engine followed xboard's board (no extra move, no illegal move)"
  fi
  # After 1. h3 h6 White to move: the last thinking line starts with a White move.
  local last first
  last=$(grep -E '<first : [0-9]+ -?[0-9]+ [0-9]+ [0-9]+ ' "$debug" | tail -n 1)
  first=$(awk '{ print $8 }' <<<"$last")
  if [[ $first =~ ^(a1|g1|f2|g2|h3)[a-h][1-8]$ ]]; then
    pass "analysis: the last analysis is of the position after 1. h3 h6"
  else
    fail "analysis: the last analysis is not of the position after 1. h3 h6: $last"
  fi
}

for name in quillrand64 quillrand64par quillrand32; do start_smoke "$name"; done
finish_smoke
# Both matches at once where there are cores enough for four pondering programs.
if [ "$(nproc)" -ge 4 ]; then
  polyglot_match
  xboard_match
  finish_matches
else
  polyglot_match
  finish_matches
  xboard_match
  finish_matches
fi
check_learning_files
edit_match
analysis_session
finish_matches
check_edit_setup

if [ "$failed" = 0 ]; then
  rm -rf "$work"
else
  echo "logs kept in $work"
fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
