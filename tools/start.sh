#!/usr/bin/env bash
# Builds the user's optimised engine if needed (tools/build-release.sh) and
# starts the 64-bit program on this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build-release.sh >&2
exec build-release/quillrand64
