#!/usr/bin/env bash
# Builds the engine if needed and starts the 64-bit program on this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh build >&2
exec build/quillrand64
