"""Placeholder fonts: the glyphs of each font rendered from DejaVu Sans by
our FreeType tool (tools/fontraster) and laid out in one picture, one cell a
glyph, each cell as tall as the font's line."""

from __future__ import annotations

import json
import os
import subprocess

FACES = {
    (False, False): "DejaVuSans.ttf",
    (True, False): "DejaVuSans-Bold.ttf",
    (False, True): "DejaVuSans-Oblique.ttf",
    (True, True): "DejaVuSans-BoldOblique.ttf",
}
ROW_WIDTH = 256


class FontError(Exception):
    pass


class Rasteriser:
    """Runs the rasteriser executable on the DejaVu faces of a folder."""

    def __init__(self, program: str, font_dir: str):
        self.program, self.font_dir = program, font_dir

    def glyphs(self, points: int, bold: bool, italic: bool, first: int, last: int, mono: bool) -> dict:
        face = os.path.join(self.font_dir, FACES[(bool(bold), bool(italic))])
        command = [self.program, face, str(points), str(first), str(last)] + (["--mono"] if mono else [])
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0:
            raise FontError(run.stderr.strip() or f"{self.program} failed")
        return json.loads(run.stdout)


def lay_out(rendered: dict) -> tuple[int, int, bytes, list]:
    """The font's picture (width, height, white pixels whose alpha is the
    glyph coverage) and its glyphs [character, x, y, width, height, shift,
    offset] in the picture."""
    line = max(1, rendered["line_height"])
    ascender = rendered["ascender"]
    cells = []
    x = y = 0
    for g in rendered["glyphs"]:
        offset = min(g["left"], 0)
        width = max(g["advance"] - offset, g["left"] - offset + g["width"], 1)
        if x + width > ROW_WIDTH:
            x, y = 0, y + line + 1
        cells.append((g, x, y, width, offset))
        x += width + 1
    picture_w, picture_h = ROW_WIDTH, y + line
    pixels = bytearray(picture_w * picture_h * 4)
    glyphs = []
    for g, cx, cy, width, offset in cells:
        alpha = bytes.fromhex(g["alpha"])
        left, top = cx + g["left"] - offset, cy + ascender - g["top"]
        for row in range(g["height"]):
            py = top + row
            if not cy <= py < cy + line:
                continue
            for col in range(g["width"]):
                a = alpha[row * g["width"] + col]
                if a:
                    at = (py * picture_w + left + col) * 4
                    pixels[at : at + 4] = bytes((255, 255, 255, a))
        glyphs.append([g["code"], cx, cy, width, line, g["advance"], offset])
    return picture_w, picture_h, bytes(pixels), glyphs
