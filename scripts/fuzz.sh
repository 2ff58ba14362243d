#!/usr/bin/env bash
# Builds the libFuzzer harnesses and fuzzes each for a bounded time (seconds,
# 30 by default), starting from its seed corpus. Fails on any crash, leak,
# time-out or mismatch; what a fuzzer found is left in build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

mkdir -p build/fuzz/artifacts
status=0
for fuzzer in build/fuzz/bin/*Fuzzer; do
  name=$(basename "$fuzzer" Fuzzer)
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  echo "=== fuzz: $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/artifacts/"$name"- "$work" tests/fuzz/corpus/"$name" \
        >build/fuzz/"$name".log 2>&1; then
    echo "FAILED: $name (see build/fuzz/$name.log)"
    tail -n 40 build/fuzz/"$name".log
    status=1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' build/fuzz/"$name".log || true
  grep -E 'stat::number_of_executed_units' build/fuzz/"$name".log || true
done
exit $status
