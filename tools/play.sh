#!/usr/bin/env bash
# Builds the game (release) and starts it. Extra arguments go to leafgame.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release -DLEAFGAME_TESTS=OFF -DLEAFGAME_BENCH=OFF >/dev/null
cmake --build --preset release --target leafgame -j"$(nproc)"
exec build/release/app/leafgame "$@"
