"""The game's own container, built from the asset manifest in game/assets."""
