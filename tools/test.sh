#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the checks that the
# three programs agree.
set -euo pipefail
cd "$(dirname "$0")/.."
export QR_WITH_REFERENCES=1
PATH=$PATH:/usr/games

tools/setup.sh build
build/quillrand_tests --gtest_brief=1 </dev/null

# Started the way a user starts it, the program finds its weights file.
if echo quit | tools/start.sh 2>/dev/null | grep -q 'Error loading values.txt'; then
  echo "tools/start.sh: the program started without its weights file"
  exit 1
fi

QR_TARGET=quillrand_tests tools/setup.sh build-sanitize -DQR_SANITIZE=ON
build-sanitize/quillrand_tests --gtest_brief=1 </dev/null

tools/programs-agree.sh build
tools/protocol-tests.sh build
