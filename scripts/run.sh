#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build/tree
if [ -x ./launcher ]; then
  exec ./launcher
fi
cd data
exec ./solvane
