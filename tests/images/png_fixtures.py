"""PNG fixtures made with zlib and struct alone, and the pixels each must
decode to, as words A<<24|R<<16|G<<8|B in hex, one fixture a line:
name width height path hex..."""
import os, struct, sys, zlib

out_dir = sys.argv[1]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_rows(rows, bpp):
    """Each row with its own filter type (0..4 in turn)."""
    out, prev = b"", bytes(len(rows[0]) if rows else 0)
    for i, row in enumerate(rows):
        kind = i % 5
        f = bytearray()
        for x, v in enumerate(row):
            a = row[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            f.append((v - pred) & 0xFF)
        out += bytes([kind]) + bytes(f)
        prev = row
    return out


def pack_samples(samples, depth):
    """A row of samples at 1, 2, 4, 8 or 16 bits."""
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def png(w, h, ctype, depth, rows_of_samples, channels, extra=b"", interlace=False):
    bpp = max(1, channels * depth // 8)
    if not interlace:
        data = filter_rows([pack_samples(r, depth) for r in rows_of_samples], bpp)
    else:
        data = b""
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
        for x0, y0, dx, dy in passes:
            sub = []
            for y in range(y0, h, dy):
                row = []
                for x in range(x0, w, dx):
                    row += rows_of_samples[y][x * channels : (x + 1) * channels]
                if row:
                    sub.append(pack_samples(row, depth))
            if sub:
                data += filter_rows(sub, bpp)
    ihdr = struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, 1 if interlace else 0)
    return (
        b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(data)) + chunk(b"IEND", b"")
    )


def word(r, g, b, a):
    return "%08x" % (a << 24 | r << 16 | g << 8 | b)


W, H = 13, 11
fixtures = []

# RGBA and RGB, 8 bits.
rgba = [
    [(x * 19 + y * 7) % 256, (x * 5 + y * 23) % 256, (x * y * 3) % 256, (x * 40 + y) % 256]
    for y in range(H)
    for x in range(W)
]
rows = [sum(rgba[y * W : (y + 1) * W], []) for y in range(H)]
fixtures.append(("rgba8", W, H, png(W, H, 6, 8, rows, 4), [word(*p) for p in rgba]))
fixtures.append(("rgba8_interlaced", W, H, png(W, H, 6, 8, rows, 4, interlace=True), [word(*p) for p in rgba]))
rgb_rows = [sum([p[:3] for p in rgba[y * W : (y + 1) * W]], []) for y in range(H)]
fixtures.append(("rgb8", W, H, png(W, H, 2, 8, rgb_rows, 3), [word(p[0], p[1], p[2], 255) for p in rgba]))
fixtures.append(
    ("rgb8_interlaced", W, H, png(W, H, 2, 8, rgb_rows, 3, interlace=True), [word(p[0], p[1], p[2], 255) for p in rgba])
)

# 16 bits a channel: the high byte is kept.
rgba16 = [[(v * 257 + x * 3) % 65536 for v in p] for x, p in enumerate(rgba)]
rows16 = [sum(rgba16[y * W : (y + 1) * W], []) for y in range(H)]
fixtures.append(("rgba16", W, H, png(W, H, 6, 16, rows16, 4), [word(*[v >> 8 for v in p]) for p in rgba16]))

# Grey, grey with alpha, grey at 1 bit.
grey = [(x * 17 + y * 11) % 256 for y in range(H) for x in range(W)]
# fmt: off
fixtures.append(("grey8", W, H, png(W, H, 0, 8, [grey[y * W:(y + 1) * W] for y in range(H)], 1),
                 [word(g, g, g, 255) for g in grey]))
# fmt: on
ga = [[g, (g * 3) % 256] for g in grey]
# fmt: off
fixtures.append(("greyalpha8", W, H, png(W, H, 4, 8, [sum(ga[y * W:(y + 1) * W], []) for y in range(H)], 2),
                 [word(p[0], p[0], p[0], p[1]) for p in ga]))
# fmt: on
bits = [(x + y) % 2 for y in range(H) for x in range(W)]
# fmt: off
fixtures.append(("grey1", W, H, png(W, H, 0, 1, [bits[y * W:(y + 1) * W] for y in range(H)], 1),
                 [word(b * 255, b * 255, b * 255, 255) for b in bits]))
# fmt: on

# Palettes: 8 bits without and with transparency, 4 bits.
palette = [((i * 37) % 256, (i * 91) % 256, (i * 53) % 256) for i in range(16)]
plte = chunk(b"PLTE", b"".join(bytes(c) for c in palette))
idx = [(x * 3 + y) % 16 for y in range(H) for x in range(W)]
idx_rows = [idx[y * W : (y + 1) * W] for y in range(H)]
fixtures.append(("palette8", W, H, png(W, H, 3, 8, idx_rows, 1, plte), [word(*palette[i], 255) for i in idx]))
alphas = [0, 128, 255, 7]
trns = chunk(b"tRNS", bytes(alphas))
# fmt: off
fixtures.append(("palette8_trns", W, H, png(W, H, 3, 8, idx_rows, 1, plte + trns),
                 [word(*palette[i], alphas[i] if i < len(alphas) else 255) for i in idx]))
fixtures.append(("palette4_interlaced", W, H, png(W, H, 3, 4, idx_rows, 1, plte, interlace=True),
                 [word(*palette[i], 255) for i in idx]))
# fmt: on

for name, w, h, data, words in fixtures:
    path = os.path.join(out_dir, name + ".png")
    with open(path, "wb") as f:
        f.write(data)
    print(name, w, h, path, " ".join(words))
