#!/usr/bin/env bash
# Builds the engine if needed and starts the 64-bit program on this terminal,
# in the build folder, where the build put its weights file ("values.txt").
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh build >&2
cd build
exec ./quillrand64
