"""Command line: python3 tools/gameserver [--port P] [--bots N] [--data DIR] [--log FILE]

Serves the game on this machine (port 6510, where the client looks by
default) until stopped. Lines typed on the terminal are operator commands
(`help` lists them)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from gameserver.main import main  # noqa: E402

sys.exit(main())
