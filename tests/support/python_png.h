// PNG files written and read by Python's zlib and struct alone: the oracle
// for what the runner decodes and writes.
#pragma once

#include <string>

#include "support/python.h"

namespace testing_support {

// A w x h 8-bit RGBA PNG whose pixel (x, y) is red x, green y (both modulo
// 256), blue 7, opaque.
inline void WriteGradientPngWithPython(const std::string& path, int w, int h) {
  RunPythonProgram("import struct, zlib\nw, h = " + std::to_string(w) + ", " + std::to_string(h) +
                   "\nraw = b''.join(b'\\0' + bytes(v for x in range(w) for v in (x % 256, y % 256, 7, 255))"
                   " for y in range(h))\n"
                   "def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b))\n"
                   "open('" + path + "', 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n' + "
                   "chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + "
                   "chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))\n");
}

// The 8-bit RGBA PNG's "width height", then "r,g,b,a" of each pixel asked
// for; `points` is a Python list body of (x, y) pairs: "(0, 0), (3, 1)".
inline std::string PngPixelsByPython(const std::string& path, const std::string& points) {
  return RunPythonProgram(
      "import struct, zlib\n"
      "data = open('" + path + "', 'rb').read()\n"
      "assert data[:8] == b'\\x89PNG\\r\\n\\x1a\\n'\n"
      "pos, idat = 8, b''\n"
      "while pos < len(data):\n"
      "    n, tag = struct.unpack('>I4s', data[pos:pos + 8])\n"
      "    if tag == b'IHDR': w, h = struct.unpack('>II', data[pos + 8:pos + 16])\n"
      "    if tag == b'IDAT': idat += data[pos + 8:pos + 8 + n]\n"
      "    pos += 12 + n\n"
      "raw = zlib.decompress(idat)\n"
      "rows, prev = [], bytearray(w * 4)\n"
      "for y in range(h):\n"
      "    f = raw[y * (w * 4 + 1)]\n"
      "    line = bytearray(raw[y * (w * 4 + 1) + 1:(y + 1) * (w * 4 + 1)])\n"
      "    for i in range(w * 4):\n"
      "        a = line[i - 4] if i >= 4 else 0\n"
      "        b = prev[i]\n"
      "        c = prev[i - 4] if i >= 4 else 0\n"
      "        p = a + b - c\n"
      "        pr = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c\n"
      "        line[i] = (line[i] + [0, a, b, (a + b) // 2, pr][f]) & 255\n"
      "    rows.append(line)\n"
      "    prev = line\n"
      "print(w, h, ' '.join('%d,%d,%d,%d' % tuple(rows[y][x * 4:x * 4 + 4]) for x, y in [" + points + "]))\n");
}

}  // namespace testing_support
