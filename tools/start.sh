#!/usr/bin/env bash
# Builds the user's optimised engine if needed (tools/build-release.sh) and
# starts the 64-bit program on this terminal, in the build folder, where the
# build put its weights file ("values.txt").
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build-release.sh >&2
cd build-release
exec ./quillrand64
