"""Small images for texture pages, made without any imaging library."""

from __future__ import annotations

import struct
import zlib

RAW_RGBA32 = 0  # 4 bytes a pixel
RAW_RGBA4444 = 1  # 2 bytes a pixel


def png(width: int, height: int, rgba: bytes) -> bytes:
    """An RGBA PNG file of the given pixels (row by row, 4 bytes a pixel)."""
    if len(rgba) != width * height * 4:
        raise ValueError("need width * height * 4 bytes of pixels")

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + rgba[y * width * 4 : (y + 1) * width * 4] for y in range(height))
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(rows))
        + chunk(b"IEND", b"")
    )


def solid_png(width: int, height: int, rgba=(255, 255, 255, 255)) -> bytes:
    return png(width, height, bytes(rgba) * (width * height))


def raw_block(width: int, height: int, pixel_format: int, pixels: bytes) -> bytes:
    """A raw image block: "RAW ", u32 width, u32 height, u32 format, pixels."""
    return b"RAW " + struct.pack("<III", width, height, pixel_format) + pixels
