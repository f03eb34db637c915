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

QR_TARGET=quillrand_tests tools/setup.sh build-sanitize -DQR_SANITIZE=ON
build-sanitize/quillrand_tests --gtest_brief=1 </dev/null

tools/programs-agree.sh build
tools/protocol-tests.sh build
