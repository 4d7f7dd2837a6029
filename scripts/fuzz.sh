#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer into build-fuzz/ and runs each for
# FUZZ_SECONDS (default 60) from its seed corpus in tests/fuzz/corpus/. Any crash, sanitizer
# report or broken property stops the run with a non-zero status and leaves the input in
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
jobs="${SOLVANE_JOBS:-$(nproc)}"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVANE_FUZZ=ON >/dev/null
targets=(fuzz_save_file fuzz_resources_cfg)
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
mkdir -p build-fuzz/artifacts
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
for target in "${targets[@]}"; do
  seeds="tests/fuzz/corpus/${target#fuzz_}"
  # New inputs go to a scratch corpus; the seeds in the repository stay as they are.
  work="build-fuzz/corpus/${target#fuzz_}"
  mkdir -p "$work"
  echo "fuzzing ${target} for ${seconds} s"
  log="build-fuzz/${target}.log"
  status=0
  "build-fuzz/tests/fuzz/${target}" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/${target}-" \
    >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 80 "$log" >&2
    echo "${target} failed (status ${status}); the input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
done
echo "fuzz: ${targets[*]} ran ${seconds} s each without a finding"
