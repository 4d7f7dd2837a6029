#!/usr/bin/env bash
# Installs what the project needs, builds it and runs every test; non-zero on any failure:
# the tests of the normal build, the fuzz targets for a bounded time, then the tests again in a
# tree built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# One X server for the whole run: the windowed tests need a display; the rest ignore it.
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp +extension GLX +extension RANDR" \
  ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 900
bash scripts/fuzz.sh
bash scripts/sanitize.sh
