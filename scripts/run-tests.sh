#!/usr/bin/env bash
# Builds everything and runs every test: Linux with g++ and clang, and
# 64-bit Windows cross-built with mingw-w64 and run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
for preset in linux-gcc linux-clang windows; do
  echo "=== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

echo "=== tests: linux-gcc"
ctest --preset linux-gcc -j "$jobs"
echo "=== tests: linux-clang"
ctest --preset linux-clang -j "$jobs"

echo "=== tests: windows (Wine)"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1 || true
ctest --preset windows -j "$jobs"
