#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the checks that the three
# programs agree (and that the user's optimised build agrees with them), and
# the protocol tests.
set -euo pipefail
cd "$(dirname "$0")/.."
export QR_WITH_REFERENCES=1
PATH=$PATH:/usr/games

tools/setup.sh build
build/quillrand_tests --gtest_brief=1 </dev/null

QR_TARGET=quillrand_tests tools/setup.sh build-sanitize -DQR_SANITIZE=ON
build-sanitize/quillrand_tests --gtest_brief=1 </dev/null

tools/programs-agree.sh build
# The release build: other instructions, link-time optimisation and a
# profile-guided pass, and still the same perft counts and the same nodes.
tools/build-release.sh build-release
tools/programs-agree.sh build build-release
tools/protocol-tests.sh build
