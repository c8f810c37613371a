#!/usr/bin/env bash
# Installs what is missing, builds the host programs and runs the scheduler on the bundled example
# data file in a scratch directory.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
build=$(realpath -m "${BUILD_DIR:-build}")
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
if [ ! -x "$build/rotaplan/rotaplan" ]; then
  echo "The scheduler is not built yet: only the shared services exist so far." >&2
  exit 1
fi
scratch=$(mktemp -d)
cp examples/ROTAPLAN.DAT "$scratch/"
cd "$scratch"
"$build/rotaplan/rotaplan"
echo "Jobs due today, in $scratch/ROTAPLAN.BAT:"
cat ROTAPLAN.BAT
