"""The game's own files that the server reads, named in this one place.

Everything the server knows of the client's side of the protocol and of
the game's reference data comes from these files, never from a copy: the
ids of the messages both ways, the layouts of the server's messages as the
client's dispatch table checks them, the item document, the world map's
ground, the shop keepers and spawn flags of the world room, the monster
kinds the game has pictures for and the client's version.
"""
import os

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def path(relative):
    return os.path.join(REPO, relative)


# The message ids of both directions (the X-list of the server's messages
# and the `to_server` constants).
MESSAGE_IDS = path("game/systems/messages.h")
# The client's dispatch table: each handled server message's layout.
MESSAGE_TABLE = path("game/client/message_table.cpp")
# The version the client sends with its login.
CLIENT_VERSION = path("game/client/data/client_version.h")
# The item document (the client's item table is built from it).
ITEMS = path("game/items/data/items.json")
# The world room's collision blocks, and the sprites that give their sizes.
WORLD_MAP = path("game/world/data/world_map.h")
SPRITES = path("game/assets/sprites.json")
# The world room's placed instances (spawn flags and shop keepers), and
# their creation codes, which give them their names.
ROOMS = path("game/assets/rooms.json")
WORLD_ROOM_CODE = path("game/world/rm_world.cpp")
# The monster kinds the game draws (their bodies and masks exist).
MONSTER_KINDS = path("tools/monstersprites/__main__.py")


def read_text(name):
    with open(name, encoding="utf-8") as f:
        return f.read()
