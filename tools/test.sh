#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the checks that the three
# programs agree (and that the user's optimised build agrees with them), and
# the protocol tests.
set -euo pipefail
cd "$(dirname "$0")/.."
export QR_WITH_REFERENCES=1
PATH=$PATH:/usr/games

# unit_tests PROGRAM: the unit tests split over the processors, one shard
# each; a failing shard's report is printed whole.
unit_tests() {
  local program=$1 shards logs status=0 i
  shards=$(nproc)
  logs=$(mktemp -d)
  for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
      "$program" --gtest_brief=1 </dev/null >"$logs/$i" 2>&1 &
  done
  for ((i = 0; i < shards; i++)); do
    if ! wait -n; then status=1; fi
  done
  if [ "$status" != 0 ]; then
    for ((i = 0; i < shards; i++)); do
      if grep -q 'FAILED\|ERROR\|runtime error' "$logs/$i"; then cat "$logs/$i"; fi
    done
    grep -h 'FAILED  \]' "$logs"/* || true
  else
    awk '/tests? from .* test suites? ran/ { n += $2 } END { print n " unit tests passed" }' "$logs"/*
  fi
  rm -rf "$logs"
  return "$status"
}

tools/setup.sh build
unit_tests build/quillrand_tests

# Started the way a user starts it (tools/start.sh builds the optimised
# programs into build-release/), the program finds its weights file.
if echo quit | tools/start.sh 2>/dev/null | grep -q 'Error loading values.txt'; then
  echo "tools/start.sh: the program started without its weights file"
  exit 1
fi

QR_TARGET=quillrand_tests tools/setup.sh build-sanitize -DQR_SANITIZE=ON
unit_tests build-sanitize/quillrand_tests

# The three programs of each build agree, and the release build (other
# instructions, link-time optimisation, a profile-guided pass) gives the test
# build's perft counts and searches node for node as it does.
tools/build-release.sh build-release
tools/programs-agree.sh build build-release
tools/protocol-tests.sh build
