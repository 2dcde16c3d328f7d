"""Builds game asset containers ("FORM" files) for tests.

    from containerwriter import Container, Header, Code, CodeEntry, Scripts, Script
    c = Container(Header(), Code([CodeEntry("gml_Script_hello")]),
                  Scripts([Script("hello", code="gml_Script_hello")]))
    data = c.to_bytes()

See README.md for the chunk layouts and the JSON form of the command line.
"""

from .container import CHUNK_ORDER, Container, ContainerError, Layout
from .chunks import *  # noqa: F401,F403
from .chunks import __all__ as _chunk_names
from . import hostile, images, sounds, vector
from .description import from_json, from_json_text

# fmt: off
__all__ = ["CHUNK_ORDER", "Container", "ContainerError", "Layout", "hostile", "images", "sounds", "vector",
           "from_json", "from_json_text"] + list(_chunk_names)
# fmt: on
