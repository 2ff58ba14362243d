#!/usr/bin/env bash
# Builds the library and zavfmt-units on Linux, then shows the tool on a model
# in mm, t, s: the table of every magnitude, a few conversions, a bad
# argument; and runs the example client.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux-gcc >/dev/null
mkdir -p build
if ! cmake --build --preset linux-gcc -j "$(nproc)" --target zavfmt-units zavfmt-example >build/run-main.log 2>&1; then
  cat build/run-main.log
  exit 1
fi

bin=build/linux-gcc/bin
show() {
  echo "\$ $*"
  local status=0
  "$@" || status=$?
  if ((status)); then echo "(exit status $status)"; fi
  echo
}
zavfmt-units() { "$bin/zavfmt-units" "$@"; }

show zavfmt-units --system mm-t-s --table
show zavfmt-units --system mm-t-s --from-mks PRESSURE 2.1e11 7e10
show zavfmt-units --system mm-t-s --from-mks DENSITY 7850
show zavfmt-units --system mm-t-s --from-mks TEMPRTRE 293.15
echo "\$ printf '210000 200000\\n70000\\n' | zavfmt-units --system mm-t-s --to-mks PRESSURE"
printf '210000 200000\n70000\n' | zavfmt-units --system mm-t-s --to-mks PRESSURE
echo
show zavfmt-units --system in-lbf-s --from-mks FORCE 1 4.4482216152605
show zavfmt-units --system mm-t-s --from-mks PRESURE 1 2>&1
show "$bin/zavfmt-example"
