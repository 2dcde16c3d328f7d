#!/usr/bin/env bash
# Starts a local game server on this machine for the client to play on:
#   bash scripts/serve.sh [--port P] [--bots N] [--data DIR] [--log FILE] [...]
# ("--help" lists every setting, those that bound what connections cost too).
# Port 6510 by default, where the client looks when nothing else is set;
# accounts live in the data folder ($XDG_DATA_HOME/vesk-server by default).
# Python 3's standard library is all it needs. Lines typed here are operator
# commands ("help" lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 tools/gameserver "$@"
