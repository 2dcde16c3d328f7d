#!/usr/bin/env bash
# Installs what is missing, builds the release client and runs it with the
# given arguments: in a window on the desktop; without a desktop, inside a
# virtual X server (xvfb-run) when there is one, else headless.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# Only what a run needs: the client and the game's container beside it (not
# the tests and benchmarks the preset also builds), with the build's progress
# shown, since a first build takes minutes.
echo "Building the client in build/release ..."
cmake --preset release >/dev/null
cmake --build --preset release --target vesk game_container
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec ./build/release/vesk "$@"
elif command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/release/vesk "$@"
else
  exec ./build/release/vesk -headless "$@"
fi
