"""A chunk given as plain bytes: unknown tags, or bodies built by hand."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Optional

from ..binary import Writer


@dataclass
class RawChunk:
    tag: str
    data: bytes = b""
    # Written in the chunk header instead of the real body length when set
    # (for malformed files).
    declared_length: Optional[int] = None
    pad: bool = False  # bodies stay byte-exact
    unique: bool = False  # several raw chunks may share a tag

    def __post_init__(self) -> None:
        if len(self.tag.encode("latin-1")) != 4:
            raise ValueError(f"a chunk tag has four characters: {self.tag!r}")

    def build(self, ctx) -> Writer:
        w = Writer()
        w.raw(self.data)
        return w
