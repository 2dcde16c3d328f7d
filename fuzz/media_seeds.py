"""Seeds of the media fuzz target: tiny images, WAVE and Ogg files and mixer
operation sequences, each made here from the formats' own rules (Ogg by
Debian's encoder, oggenc, when it is installed).

The first byte of each seed picks the target's reader: 0 images, 1 WAVE,
2 Ogg, 3 mixer operations. WAVE and Ogg seeds then carry one control byte
(looping, pitch and the order of deletion) before the file.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from containerwriter.sounds import wav  # noqa: E402

# ---------------------------------------------------------------------------
# PNG


def png_chunk(tag, body):
    return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)


ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def png(width, height, depth, colour_type, pixels, interlace=0, extra=b""):
    """`pixels[y][x]`: each pixel's sample bytes (depth 8 or 16); every row
    filtered with filter 0, in Adam7 passes when interlaced."""
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    passes = ADAM7 if interlace else ((0, 0, 1, 1),)
    raw = b""
    for x0, y0, dx, dy in passes:
        for y in range(y0, height, dy):
            row = b"".join(pixels[y][x] for x in range(x0, width, dx))
            if row:
                raw += b"\0" + row
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", header)
        + extra
        + png_chunk(b"IDAT", zlib.compress(raw))
        + png_chunk(b"IEND", b"")
    )


def png_seeds():
    rgba = png(4, 4, 8, 6, [[bytes([x * 60, y * 60, 90, 200]) for x in range(4)] for y in range(4)])
    # fmt: off
    palette = png(3, 2, 8, 3, [[bytes([i]) for i in (0, 1, 2)], [bytes([i]) for i in (2, 1, 0)]],
                  extra=png_chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])) + png_chunk(b"tRNS", b"\x80"))
    # fmt: on
    grey = png(5, 5, 16, 0, [[struct.pack(">H", x * 5000 + y * 300) for x in range(5)] for y in range(5)], interlace=1)
    # Declares 8192 x 8192 pixels with a few bytes of image data.
    one = png(1, 1, 8, 6, [[b"\0\0\0\0"]])
    bomb = one[:8] + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 8192, 8192, 8, 6, 0, 0, 0)) + one[33:]
    return {"png_rgba": rgba, "png_palette": palette, "png_grey_interlaced": grey, "png_declares_huge": bomb}


# ---------------------------------------------------------------------------
# GIF: LZW with a clear code before every two pixels, so codes stay 3 bits


def lzw(pixels):
    clear, end, width = 4, 5, 3
    codes = []
    for i in range(0, len(pixels), 2):
        codes.append(clear)
        codes.extend(pixels[i : i + 2])
    codes.append(end)
    bits = 0
    count = 0
    out = bytearray()
    for code in codes:
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = b"".join(bytes([len(out[i : i + 255])]) + bytes(out[i : i + 255]) for i in range(0, len(out), 255))
    return b"\x02" + blocks + b"\x00"


COLOURS = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])


def gif_frame(left, top, width, height, pixels, local=False, interlaced=False):
    flags = (0x81 if local else 0) | (0x40 if interlaced else 0)
    return b"\x2c" + struct.pack("<HHHHB", left, top, width, height, flags) + (COLOURS if local else b"") + lzw(pixels)


def gif(width, height, frames, transparent=None):
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + COLOURS
    if transparent is not None:
        out += b"\x21\xf9\x04\x01\x00\x00" + bytes([transparent]) + b"\x00"
    return out + b"".join(frames) + b"\x3b"


def gif_seeds():
    plain = gif(4, 4, [gif_frame(0, 0, 4, 4, [(x + y) % 4 for y in range(4) for x in range(4)])])
    placed = gif(4, 4, [gif_frame(1, 1, 2, 2, [1, 2, 3, 1], local=True)], transparent=1)
    interlaced = gif(4, 8, [gif_frame(0, 0, 4, 8, [y % 4 for y in range(8) for _ in range(4)], interlaced=True)])
    frames = gif(2, 2, [gif_frame(0, 0, 2, 2, [0, 1, 2, 3]), gif_frame(0, 0, 2, 2, [3, 2, 1, 0])])
    # A one-pixel frame on a screen of 8192 x 8192.
    screen = gif(8192, 8192, [gif_frame(0, 0, 1, 1, [1])])
    return {
        "gif_plain": plain,
        "gif_placed": placed,
        "gif_interlaced": interlaced,
        "gif_two_frames": frames,
        "gif_huge_screen": screen,
    }


# ---------------------------------------------------------------------------
# JPEG: Huffman tables of one code each, so every block is DC 0 and an
# end-of-block (a flat grey image)


def jpeg_segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def jpeg(width, height, components, progressive=False):
    tables = jpeg_segment(0xDB, b"\x00" + b"\x01" * 64)
    frame = struct.pack(">BHHB", 8, height, width, components)
    for c in range(components):
        frame += bytes([c + 1, 0x11, 0])
    huffman = jpeg_segment(
        0xC4, b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00" + b"\x10" + b"\x01" + b"\x00" * 15 + b"\x00"
    )
    blocks = ((width + 7) // 8) * ((height + 7) // 8) * components

    def scan(first, last, bits_per_block):
        body = bytes([components]) + b"".join(bytes([c + 1, 0x00]) for c in range(components))
        data_bits = blocks * bits_per_block
        data = b"\x00" * (data_bits // 8) + (bytes([0xFF >> (data_bits % 8)]) if data_bits % 8 else b"")
        return jpeg_segment(0xDA, body + bytes([first, last, 0])) + data

    start = b"\xff\xd8" + tables + jpeg_segment(0xC2 if progressive else 0xC0, frame) + huffman
    if progressive:
        # A DC scan of every component, then the AC scans one component each.
        out = start + scan(0, 0, 1)
        for c in range(components):
            per = ((width + 7) // 8) * ((height + 7) // 8)
            body = bytes([1, c + 1, 0x00, 1, 63, 0])
            data_bits = per
            data = b"\x00" * (data_bits // 8) + (bytes([0xFF >> (data_bits % 8)]) if data_bits % 8 else b"")
            out += jpeg_segment(0xDA, body) + data
        return out + b"\xff\xd9"
    return start + scan(0, 63, 2) + b"\xff\xd9"


def jpeg_seeds():
    grey = jpeg(16, 16, 1)
    colour = jpeg(16, 8, 3)
    progressive = jpeg(8, 8, 1, progressive=True)
    # 8192 x 8192 declared, one block of data.
    bomb = jpeg(8, 8, 1).replace(struct.pack(">BHHB", 8, 8, 8, 1), struct.pack(">BHHB", 8, 8192, 8192, 1))
    return {"jpeg_grey": grey, "jpeg_colour": colour, "jpeg_progressive": progressive, "jpeg_declares_huge": bomb}


# ---------------------------------------------------------------------------
# BMP and "RAW "


def bmp_24(width, height, pixel):
    row = (pixel * width).ljust((width * 3 + 3) // 4 * 4, b"\0")
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return header + info + pixels


def raw(width, height):
    return b"RAW " + struct.pack("<III", width, height, 0) + bytes(range(width * height * 4))


# ---------------------------------------------------------------------------
# Sounds


def sound_seeds():
    mono = wav(8000, 1, 8, bytes((i * 37) & 0xFF for i in range(200)))
    stereo = wav(22050, 2, 16, b"".join(struct.pack("<hh", i * 300 - 15000, 15000 - i * 300) for i in range(100)))
    seeds = {"wave_mono8": b"\x01\x08" + mono, "wave_stereo16": b"\x01\x89" + stereo}
    encoder = shutil.which("oggenc")
    if encoder is not None:
        folder = tempfile.mkdtemp()
        try:
            source, encoded = os.path.join(folder, "in.wav"), os.path.join(folder, "out.ogg")
            with open(source, "wb") as f:
                f.write(wav(8000, 1, 16, b"".join(struct.pack("<h", (i * 997) % 20000 - 10000) for i in range(400))))
            subprocess.run([encoder, "-Q", "-q", "0", "-o", encoded, source], check=True)
            with open(encoded, "rb") as f:
                seeds["ogg_mono"] = b"\x02\x09" + f.read()
        finally:
            shutil.rmtree(folder)
    return seeds


# Mixer operations, three bytes each (see the target): play a buffer, delete
# the source and its buffer, then play the source's record again; and a
# queue of two buffers, one deleted while it waits.
# fmt: off
MIXER_SEQUENCES = {
    "mixer_reused_source": [(0, 0, 0), (2, 0, 0), (4, 0, 48), (5, 0, 0), (8, 0, 0), (11, 0, 100), (1, 0, 0),
                            (3, 0, 0), (0, 1, 0), (8, 1, 0), (11, 0, 100)],
    "mixer_queue": [(0, 0, 0), (2, 1, 0), (2, 2, 0), (4, 1, 44), (4, 2, 44), (6, 0, 1), (6, 0, 2), (8, 0, 0),
                    (11, 0, 200), (3, 2, 0), (11, 0, 200), (7, 0, 1), (10, 0, 255), (11, 0, 50)],
}
# fmt: on


def seeds():
    """Every seed of the media target: name -> bytes."""
    out = {}
    images = {**png_seeds(), **gif_seeds(), **jpeg_seeds(), "bmp": bmp_24(3, 2, b"\x10\x20\x30"), "raw": raw(2, 2)}
    for name, data in images.items():
        out[name] = b"\x00" + data
    out.update(sound_seeds())
    for name, operations in MIXER_SEQUENCES.items():
        out[name] = b"\x03" + b"".join(bytes(op) for op in operations)
    return out
