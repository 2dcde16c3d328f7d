"""EXTN: extension packages.

Body: u32 package count N, N positions of package entries (0 leaves a slot
empty). Package: owner, name and spare-name positions, u32 file count M, M
file-entry positions. File: file-name, finalisation-name and
initialisation-name positions, i32 kind, u32 function count K, K
function-entry positions. Function: name position, i32 id, i32 kind, i32
result kind (1 string), external-name position, u32 argument count A, A
argument kinds (1 string). Then 40 closing bytes the runner does not read.

Label "entry:<i>" is package i; "file:<i>:<j>" file j of package i;
"function:<i>:<j>:<k>" function k of that file.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional

from ..binary import Writer


@dataclass
class ExtensionFunction:
    name: str
    id: int
    external: str = ""
    kind: int = 11
    result: int = 2
    args: list = field(default_factory=list)  # kinds: 1 string, 2 real


@dataclass
class ExtensionFile:
    filename: str
    init: str = ""
    final: str = ""
    kind: int = 1
    functions: list = field(default_factory=list)  # ExtensionFunction


@dataclass
class ExtensionPackage:
    name: str
    owner: str = ""
    spare: str = ""
    files: list = field(default_factory=list)  # ExtensionFile


@dataclass
class Extensions:
    packages: list = field(default_factory=list)  # ExtensionPackage or None
    tag: str = "EXTN"

    def build(self, ctx) -> Writer:
        w = Writer()
        w.u32(len(self.packages))
        slots = [w.slot() for _ in self.packages]
        for i, (p, slot) in enumerate(zip(self.packages, slots)):
            if p is None:
                continue
            slot.here()
            w.label(f"entry:{i}")
            w.string(p.owner)
            w.string(p.name)
            w.string(p.spare)
            w.u32(len(p.files))
            file_slots = [w.slot() for _ in p.files]
            for j, (f, fslot) in enumerate(zip(p.files, file_slots)):
                fslot.here()
                w.label(f"file:{i}:{j}")
                w.string(f.filename)
                w.string(f.final)
                w.string(f.init)
                w.i32(f.kind)
                w.u32(len(f.functions))
                fn_slots = [w.slot() for _ in f.functions]
                for k, (fn, fnslot) in enumerate(zip(f.functions, fn_slots)):
                    fnslot.here()
                    w.label(f"function:{i}:{j}:{k}")
                    w.string(fn.name)
                    w.i32(fn.id)
                    w.i32(fn.kind)
                    w.i32(fn.result)
                    w.string(fn.external or fn.name)
                    w.u32(len(fn.args))
                    for kind in fn.args:
                        w.i32(kind)
        w.zeros(40)
        return w
