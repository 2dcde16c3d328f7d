#!/usr/bin/env bash
# Installs what is missing, builds the release client and runs it with the
# given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
exec ./build/release/vesk "$@"
