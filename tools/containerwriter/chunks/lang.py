"""LANG: the language table.

Body: u32 0 (not read by the runner), i32 language count L, i32 entry count
E, E entry-name positions, then per language: name position, region
position and E translation positions.
"""

from __future__ import annotations

from dataclasses import dataclass, field

from ..binary import Writer


@dataclass
class Language:
    name: str
    region: str = ""
    translations: list = field(default_factory=list)  # one text per entry


@dataclass
class Languages:
    entries: list = field(default_factory=list)  # entry names
    languages: list = field(default_factory=list)  # Language records
    tag: str = "LANG"

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(0)  # not read by the runner
        w.i32(len(self.languages))
        w.i32(len(self.entries))
        for name in self.entries:
            w.string(name)
        for lang in self.languages:
            if len(lang.translations) != len(self.entries):
                raise ValueError(f"language {lang.name!r} needs one translation per entry")
            w.string(lang.name)
            w.string(lang.region)
            for t in lang.translations:
                w.string(t)
        return w
