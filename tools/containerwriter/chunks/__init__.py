"""One module per chunk kind; each exposes one chunk class with `tag` and `build`."""

from .gen8 import Header
from .optn import Options
from .lang import Language, Languages
from .scpt import Script, Scripts
from .glob import GlobalInit
from .objt import Event, Object, Objects
from .room import Background, Instance, Layer, LayerSprite, Room, Rooms, Tile, View
from .code import CodeEntry, Code
from .func import CodeLocals, Function, Functions
from .vari import Variable, Variables
from .strg import Strings
from .txtr import Texture, Textures
from .font import Font, Fonts, Glyph
from .tpag import PageEntry, TexturePages
from .sprt import SKELETON_SCRAMBLE_SEED, Sprite, Sprites, pack_mask, scramble
from .path import Path, Paths
from .sond import AudioData, Sound, Sounds
from .raw import RawChunk
from .bgnd import BackgroundEntry, Backgrounds
from .shdr import Shader, Shaders
from .agrp import AudioGroups
from .extn import ExtensionFunction, ExtensionFile, ExtensionPackage, Extensions

# fmt: off
__all__ = [
    "Font", "Fonts", "Glyph",
    "Header", "Options", "Language", "Languages", "Script", "Scripts", "GlobalInit",
    "Event", "Object", "Objects", "Background", "Instance", "Layer", "LayerSprite", "Room", "Rooms", "Tile",
    "View", "CodeEntry", "Code", "CodeLocals", "Function", "Functions", "Variable",
    "Variables", "Strings", "Texture", "Textures", "PageEntry", "TexturePages",
    "RawChunk", "ExtensionFunction", "ExtensionFile", "ExtensionPackage", "Extensions", "AudioGroups", "Sound", "Sounds", "AudioData", "Sprite", "Sprites", "pack_mask", "scramble", "SKELETON_SCRAMBLE_SEED", "Path", "Paths",
    "BackgroundEntry", "Backgrounds",
    "Shader", "Shaders",
]
# fmt: on
