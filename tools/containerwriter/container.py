"""The container: an ordered set of chunks framed in one "FORM" file.

Every chunk is a small object with a four-letter `tag` and a
`build(ctx) -> Writer` method that writes its body. The container builds all
bodies, gathers every text they reference into the string table ("STRG"),
lays the chunks out one after another, and resolves the deferred positions.

Adding a chunk kind means adding one module with one such class; nothing
here needs to change unless the new tag should get a default place in
`CHUNK_ORDER`.
"""

from __future__ import annotations

import struct
from dataclasses import dataclass, field
from typing import Optional, Union

from .binary import Writer

# Where known chunks go when the caller gives no explicit order. Tags not in
# this list follow, in the order they were added.
# fmt: off
CHUNK_ORDER = [
    "GEN8", "OPTN", "LANG", "EXTN", "SOND", "AGRP", "SPRT", "BGND", "PATH",
    "SCPT", "GLOB", "SHDR", "FONT", "TMLN", "OBJT", "ROOM", "DAFL", "TPAG",
    "CODE", "VARI", "FUNC", "STRG", "TXTR", "AUDO",
]
# fmt: on

# Bytecode version assumed when the container has no header chunk.
DEFAULT_BYTECODE_VERSION = 15

CodeRef = Union[int, str, None]


class ContainerError(ValueError):
    pass


class Context:
    """What a chunk may ask about the rest of the container while it builds."""

    def __init__(self, container: "Container"):
        self.container = container
        header = container.get("GEN8")
        self.version: int = header.bytecode_version if header else DEFAULT_BYTECODE_VERSION
        self.second_gen: bool = bool(header and header.major >= 2)
        self.new_bytecode: bool = self.version >= 15

    def _index(self, tag: str, ref, what: str) -> int:
        if ref is None:
            return -1
        if isinstance(ref, bool):
            raise ContainerError(f"bad {what} reference: {ref!r}")
        if isinstance(ref, int):
            return ref
        chunk = self.container.get(tag)
        names = chunk.names() if chunk else []
        if ref not in names:
            raise ContainerError(f"unknown {what}: {ref!r}")
        return names.index(ref)

    def code_index(self, ref: CodeRef) -> int:
        """A code entry given by index or by name; None gives -1."""
        return self._index("CODE", ref, "code entry")

    def object_index(self, ref) -> int:
        return self._index("OBJT", ref, "object")

    def room_index(self, ref) -> int:
        return self._index("ROOM", ref, "room")


@dataclass
class ChunkPlace:
    tag: str
    header: int  # file position of the tag
    body: int  # file position of the body
    length: int  # body length as written in the chunk header


@dataclass
class Layout:
    """Where things ended up: for tests that need to poke at the file."""

    form_length: int = 0
    chunks: list[ChunkPlace] = field(default_factory=list)
    labels: dict[str, int] = field(default_factory=dict)
    strings: dict[str, int] = field(default_factory=dict)  # text -> position

    def chunk(self, tag: str) -> ChunkPlace:
        for c in self.chunks:
            if c.tag == tag:
                return c
        raise KeyError(tag)

    def resolve(self, where: Union[int, str]) -> int:
        """A file position given as a number, a label, "chunk:TAG" or "body:TAG"."""
        if isinstance(where, int):
            return where
        if where.startswith("chunk:"):
            return self.chunk(where[6:]).header
        if where.startswith("body:"):
            return self.chunk(where[5:]).body
        if where in self.labels:
            return self.labels[where]
        raise KeyError(f"unknown position: {where}")


class Container:
    def __init__(self, *chunks) -> None:
        self._chunks: list = []
        self.order: Optional[list[str]] = None  # explicit chunk order by tag
        for c in chunks:
            self.add(c)

    # --- chunk set ----------------------------------------------------------

    def add(self, chunk):
        """Adds a chunk (a second one of a built-in tag replaces the first)."""
        if getattr(chunk, "unique", True):
            self._chunks = [c for c in self._chunks if c.tag != chunk.tag or not getattr(c, "unique", True)]
        self._chunks.append(chunk)
        return chunk

    def get(self, tag: str):
        for c in self._chunks:
            if c.tag == tag and getattr(c, "unique", True):
                return c
        return None

    def remove(self, tag: str) -> None:
        self._chunks = [c for c in self._chunks if c.tag != tag]

    def ordered_chunks(self) -> list:
        if self.order is not None:
            picked = []
            for tag in self.order:
                picked += [c for c in self._chunks if c.tag == tag and c not in picked]
            return picked
        known = [c for c in self._chunks if c.tag in CHUNK_ORDER]
        known.sort(key=lambda c: CHUNK_ORDER.index(c.tag))  # stable
        return known + [c for c in self._chunks if c.tag not in CHUNK_ORDER]

    # --- output -------------------------------------------------------------

    def build(self) -> tuple[bytes, Layout]:
        from .chunks.strg import Strings

        ctx = Context(self)
        chunks = self.ordered_chunks()
        bodies: dict[int, Writer] = {}
        for c in chunks:
            if not isinstance(c, Strings):
                bodies[id(c)] = c.build(ctx)

        # Every referenced text must sit in the string table.
        referenced: list[str] = []
        for c in chunks:
            w = bodies.get(id(c))
            if w is None:
                continue
            referenced += [f.target for f in w.fixups if f.kind == "string"]
        strg = next((c for c in chunks if isinstance(c, Strings)), None)
        if strg is None and referenced:
            if self.order is not None:
                raise ContainerError("texts are referenced but the order has no STRG chunk")
            strg = Strings()
            self.add(strg)
            chunks = self.ordered_chunks()
        text_pos: dict[str, int] = {}
        if strg is not None:
            w, text_pos = strg.build_pool(ctx, referenced)
            bodies[id(strg)] = w

        # Lay the chunks out.
        layout = Layout()
        pos = 8
        for c in chunks:
            w = bodies[id(c)]
            if getattr(c, "pad", True):
                w.align(4)
            length = getattr(c, "declared_length", None)
            place = ChunkPlace(c.tag, pos, pos + 8, len(w.buf) if length is None else length)
            layout.chunks.append(place)
            for name, off in w.labels.items():
                layout.labels[f"{c.tag}:{name}"] = place.body + off
            pos += 8 + len(w.buf)
        layout.form_length = pos - 8
        strg_body = next((p.body for p in layout.chunks if strg is not None and p.tag == "STRG"), 0)
        layout.strings = {t: strg_body + off for t, off in text_pos.items()}

        # Resolve positions and assemble.
        out = bytearray(b"FORM" + struct.pack("<I", layout.form_length))
        for c, place in zip(chunks, layout.chunks):
            w = bodies[id(c)]
            for f in w.fixups:
                if f.kind == "string":
                    value = layout.strings[f.target]
                elif f.kind == "local":
                    value = place.body + f.target
                else:
                    if f.target not in layout.labels:
                        raise ContainerError(f"unknown label: {f.target}")
                    value = layout.labels[f.target]
                w.patch_u32(f.pos, value + f.addend)
            out += c.tag.encode("latin-1") + struct.pack("<I", place.length) + w.buf

        for c in chunks:
            for hook in bodies[id(c)].hooks:
                hook(out, layout.resolve)
        return bytes(out), layout

    def to_bytes(self) -> bytes:
        return self.build()[0]

    def write(self, path) -> Layout:
        data, layout = self.build()
        with open(path, "wb") as f:
            f.write(data)
        return layout
