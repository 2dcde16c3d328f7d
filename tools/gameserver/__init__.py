"""A local game server to play the client on: accounts, the start of play,
other players, monsters, fights, drops, items, shops, circles and chat.
Test tooling, not part of the client: `bash scripts/serve.sh`."""
