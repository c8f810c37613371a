#!/usr/bin/env bash
# Installs what is missing, builds both targets (host with sanitizers, DOS .COM programs) and runs
# every test: unit, program, terminal and DOS tests.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
build=$(realpath -m "${BUILD_DIR:-build}")
cmake -S . -B "$build" -DSANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
