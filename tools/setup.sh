#!/usr/bin/env bash
# Installs what the build needs (when missing), then configures and builds.
# Usage: tools/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
dpkg -s g++-multilib >/dev/null 2>&1 || need+=(g++-multilib)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
if [ "${QR_WITH_REFERENCES:-0}" = 1 ]; then
  command -v stockfish >/dev/null 2>&1 || [ -x /usr/games/stockfish ] || need+=(stockfish)
  command -v polyglot >/dev/null 2>&1 || [ -x /usr/games/polyglot ] || need+=(polyglot)
  # The 32-bit program is checked under emulation where the kernel cannot run it.
  command -v qemu-i386 >/dev/null 2>&1 || need+=(qemu-user)
fi
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi

dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
# QR_TARGET builds only the targets it names, separated by spaces (the
# sanitizer run needs just the tests).
cmake --build "$dir" -j"$(nproc)" ${QR_TARGET:+--target $QR_TARGET}
