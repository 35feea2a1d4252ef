#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the calendar.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DDAYGLASS_TESTS=OFF -DDAYGLASS_BENCH=OFF > /dev/null
cmake --build build-release --target dayglass
exec ./build-release/app/dayglass "$@"
