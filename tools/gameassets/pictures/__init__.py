"""The placeholder pictures: which painter draws each sprite and background
(`catalogue`), and the painters themselves, one module an area of the
game: its screens (`gui`), its figures (`figures`), its items (`items`)
and its world (`world`)."""

from .catalogue import background_picture, sprite_picture  # noqa: F401
from .draw import Studio  # noqa: F401
