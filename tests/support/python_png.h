// PNG files written and read by Python's zlib and struct alone: the oracle
// for what the runner decodes and writes.
#pragma once

#include <string>

#include "support/python.h"

namespace testing_support {

// The import of the PNG reader (support/png_pixels.py) for a program.
inline std::string PngModule() {
  return "import sys\nsys.path.insert(0, '" + std::string(VESK_TESTS_DIR) +
         "/support')\nfrom png_pixels import read_png, pixel_text\n";
}

// A w x h 8-bit RGBA PNG whose pixel (x, y) is red x, green y (both modulo
// 256), blue 7, opaque.
inline void WriteGradientPngWithPython(const std::string& path, int w, int h) {
  RunPythonProgram("import struct, zlib\nw, h = " + std::to_string(w) + ", " + std::to_string(h) +
                   "\nraw = b''.join(b'\\0' + bytes(v for x in range(w) for v in (x % 256, y % 256, 7, 255))"
                   " for y in range(h))\n"
                   "def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b))\n"
                   "open('" +
                   path +
                   "', 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n' + "
                   "chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + "
                   "chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))\n");
}

// The 8-bit RGBA PNG's "width height", then "r,g,b,a" of each pixel asked
// for; `points` is a Python list body of (x, y) pairs: "(0, 0), (3, 1)".
inline std::string PngPixelsByPython(const std::string& path, const std::string& points) {
  return RunPythonProgram(PngModule() + "w, h, rows = read_png('" + path +
                          "')\n"
                          "print(w, h, ' '.join(pixel_text(rows[y][x]) for x, y in [" +
                          points + "]))\n");
}

// The PNG's "width height" line, then one line of "r,g,b,a" words a row.
inline std::string PngRowsByPython(const std::string& path) {
  return RunPythonProgram(PngModule() + "w, h, rows = read_png('" + path +
                          "')\n"
                          "print(w, h)\n"
                          "for row in rows: print(' '.join(pixel_text(p) for p in row))\n");
}

}  // namespace testing_support
