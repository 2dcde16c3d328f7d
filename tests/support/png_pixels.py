"""Pixels of the PNG files the client writes, read by Python's struct and
zlib alone: the oracle for what the runner writes. Used by the Python tests
and, through `python3 -c`, by the C++ ones (support/python_png.h)."""
import struct
import zlib


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA PNG, by zlib."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6, "an 8-bit RGBA picture"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous, at = [], bytes(stride), 0
    for _ in range(height):
        kind, line = raw[at], raw[at + 1 : at + 1 + stride]
        at += 1 + stride
        line = UNFILTER[kind](line, previous)
        rows.append(list(zip(line[0::4], line[1::4], line[2::4], line[3::4])))
        previous = line
    return width, height, rows


# The row filters undone, one function per filter type: (the row as
# stored, the row above undone) -> the row undone. Screenshots are large
# and their rows mostly "up", which is summed whole, byte by byte modulo
# 256, in one number: the carries are kept out of each byte's top bit,
# which is then the sum's own.
def _sum_bytes(a, b):
    lows = bytes([127]) * len(a)
    tops = bytes([128]) * len(a)
    x, y = int.from_bytes(a, "little"), int.from_bytes(b, "little")
    low, top = int.from_bytes(lows, "little"), int.from_bytes(tops, "little")
    return (((x & low) + (y & low)) ^ ((x ^ y) & top)).to_bytes(len(a), "little")


def _sub(line, previous):
    line = bytearray(line)
    for i in range(4, len(line)):
        line[i] = (line[i] + line[i - 4]) & 255
    return bytes(line)


def _average(line, previous):
    line = bytearray(line)
    for i in range(4):  # nothing on the left
        line[i] = (line[i] + previous[i] // 2) & 255
    for i in range(4, len(line)):
        line[i] = (line[i] + (line[i - 4] + previous[i]) // 2) & 255
    return bytes(line)


def _paeth(line, previous):
    line = bytearray(line)
    for i in range(4):  # nothing on the left: the prediction is the byte above
        line[i] = (line[i] + previous[i]) & 255
    for i in range(4, len(line)):
        left, up, corner = line[i - 4], previous[i], previous[i - 4]
        # The distances of left + up - corner from left, up and corner.
        pa, pb, pc = abs(up - corner), abs(left - corner), abs(left + up - 2 * corner)
        line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
    return bytes(line)


UNFILTER = {0: lambda line, previous: line, 1: _sub, 2: _sum_bytes, 3: _average, 4: _paeth}


def pixel_text(pixel):
    return "%d,%d,%d,%d" % pixel
