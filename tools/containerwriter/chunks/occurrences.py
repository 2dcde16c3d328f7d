"""Occurrence chains shared by FUNC and VARI.

A function or variable record names its first occurrence in the bytecode
(a file position) and how many there are. The operand word 4 bytes past
each occurrence holds the distance (in bytes) to the next occurrence; the
loader follows the chain and overwrites each operand with the resolved id.
The last operand of a chain gets distance 0.

An occurrence is given as (code entry index or name, byte offset inside that
entry's bytecode).
"""

from __future__ import annotations

import struct

OPERAND_OFFSET = 4


def first_label(ctx, occurrences) -> tuple:
    """(label, addend) of the first occurrence, or (None, 0) when there is none."""
    if not occurrences:
        return None, 0
    code, offset = occurrences[0]
    return f"CODE:bytecode:{ctx.code_index(code)}", int(offset)


def chain_hook(ctx, occurrences, keep_mask: int):
    """A post-layout hook writing the distances; bits in `keep_mask` of each
    operand word are kept, the rest receive the distance."""
    points = [(f"CODE:bytecode:{ctx.code_index(c)}", int(off)) for c, off in occurrences]

    def hook(out: bytearray, resolve) -> None:
        positions = [resolve(label) + off for label, off in points]
        for i, pos in enumerate(positions):
            distance = positions[i + 1] - pos if i + 1 < len(positions) else 0
            at = pos + OPERAND_OFFSET
            if at + 4 > len(out):
                raise ValueError("an occurrence lies outside its bytecode")
            old = struct.unpack_from("<I", out, at)[0]
            new = (old & keep_mask) | (distance & ~keep_mask & 0xFFFFFFFF)
            struct.pack_into("<I", out, at, new)

    return hook
