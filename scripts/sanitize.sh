#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-san/ (the
# normal tree in build/ stays as it is) and runs the tests there under CTest. Any sanitizer
# report fails its test: see scripts/sanitizer-env.sh for the options and tests/sanitizers/ for
# the few third-party reports that are suppressed by name.
# SANITIZE_TIERS=all (default) runs every tier; SANITIZE_TIERS=headless leaves out the
# windowed tests (CTest label x11).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh
jobs="${SOLVANE_JOBS:-$(nproc)}"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVANE_SANITIZE=ON >/dev/null
cmake --build build-san -j"$jobs"
select=()
if [ "${SANITIZE_TIERS:-all}" = "headless" ]; then
  select=(-LE x11)
fi
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp +extension GLX +extension RANDR" \
  ctest --test-dir build-san --output-on-failure -j"$jobs" --timeout 900 "${select[@]}"
