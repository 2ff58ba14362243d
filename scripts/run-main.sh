#!/usr/bin/env bash
# Builds the library on Linux and runs the example client.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux-gcc >/dev/null
cmake --build --preset linux-gcc -j "$(nproc)"
./build/linux-gcc/bin/zavfmt-example
