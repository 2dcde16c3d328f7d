"""Audio-group files ("audiogroup<N>.dat"), written beside the container.

Layout: an 8-byte container header ("FORM" and the length that follows),
the chunk tag "AUDO", the chunk size, then the chunk exactly as in the
container: u32 count, count u32 positions counted from the start of the
file (0 = no data), each entry a u32 byte length and its bytes.

For damaged files, `tag`, `declared_size` and `entry_offsets` replace what
would be written.
"""

from __future__ import annotations

import struct
from typing import Optional


def group_file(
    entries: list, tag: str = "AUDO", declared_size: Optional[int] = None, entry_offsets: Optional[list] = None
) -> bytes:
    count = len(entries)
    body = bytearray(struct.pack("<I", count) + b"\0" * (4 * count))
    offsets = []
    for data in entries:
        if data is None:
            offsets.append(0)
            continue
        while (16 + len(body)) % 4:
            body += b"\0"
        offsets.append(16 + len(body))
        body += struct.pack("<I", len(data)) + data
    if entry_offsets is not None:
        offsets = list(entry_offsets) + offsets[len(entry_offsets) :]
    struct.pack_into(f"<{count}I", body, 4, *offsets)
    size = len(body) if declared_size is None else declared_size
    chunk = tag.encode("latin-1") + struct.pack("<I", size) + bytes(body)
    return b"FORM" + struct.pack("<I", len(chunk)) + chunk


def file_name(group: int) -> str:
    return f"audiogroup{group}.dat"
