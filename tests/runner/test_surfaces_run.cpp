// The whole client with surfaces: a test unit draws into a surface, reads it
// back by pixel and through buffers, and saves surface and screen as PNG
// files, which Python's zlib and struct decode independently.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"
#include "support/python.h"

namespace {

using namespace testing_support;

// The PNG's size and its pixels as "r,g,b,a" words, decoded by Python alone
// (8-bit RGBA, filter bytes undone).
std::string DecodePng(const std::string& path) {
  return RunPythonProgram(R"(
import struct, zlib
data = open()" + std::string("'") + path + R"(', 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, w, h = 8, b'', 0, 0
while pos < len(data):
    n, tag = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if tag == b'IHDR':
        w, h, depth, kind = struct.unpack('>IIBB', body[:10])
        assert depth == 8 and kind == 6
    if tag == b'IDAT':
        idat += body
    pos += 12 + n
raw = zlib.decompress(idat)
stride = w * 4
rows, prev = [], bytearray(stride)
for y in range(h):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 4] if i >= 4 else 0
        b = prev[i]
        c = prev[i - 4] if i >= 4 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
print(w, h)
for line in rows:
    print(' '.join('%d,%d,%d,%d' % tuple(line[i:i + 4]) for i in range(0, stride, 4)))
)");
}

// The decoded image's distinct pixels, in order of first appearance.
std::string DistinctPixels(const std::string& decoded) {
  std::string out;
  size_t start = decoded.find('\n');
  std::string seen = " ";
  while (start != std::string::npos && start + 1 < decoded.size()) {
    const size_t end = decoded.find_first_of(" \n", start + 1);
    const std::string word = decoded.substr(start + 1, end - start - 1);
    if (!word.empty() && seen.find(" " + word + " ") == std::string::npos) {
      seen += word + " ";
      out += word + " ";
    }
    start = end;
  }
  return out;
}

TEST(SurfacesRun, DrawReadBackAndSaveThroughTheBuiltins) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string description = R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_test", "display_name": "Vesk test",
               "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_surfacer",
                 "events": [{"type": 3, "subtype": 0, "code": "qel_Object_obj_surfacer_Step_0"}]}],
    "rooms": [{"name": "rm_surfaces", "instances": [{"x": 0, "y": 0, "object": "obj_surfacer", "id": 100001}]}]
  })";
  ASSERT_TRUE(BuildGameFile(description, game));
  const std::string log = dir / "debug.log", errors = dir / "output.log";
  const RunResult run = testing_support::Run("XDG_DATA_HOME=" + Quote(dir / "data") + " " + Quote(VESK_TEST_CLIENT) +
                            " --frames 4 -headless -game " + Quote(game) + " -debugoutput " + Quote(log) +
                            " -output " + Quote(errors));
  const std::string out = run.output + ReadFile(log) + ReadFile(errors);
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  const char* expected[] = {
      "surface 0\n", "set 1\n", "reset 1\n", "reset again 0\n",
      "pixel 255\n",                 // red as an engine colour
      "pixel ext 4278190335\n",      // opaque red: 0xFF0000FF
      "pixel outside 0\n",
      "bytes 0 0 255 255\n",         // blue, green, red, alpha
      "written 4278255360\n",        // opaque green
      "after short 4278255360\n",    // a buffer too short for the surface changes nothing
      "huge -1\n", "bad resize undefined\n", "resize 1\n", "width 32\n",
      "screen pixel 2113632\n",      // 0x204060
      "screen pixel ext 4280303712\n",
      "freed exists 0\n", "freed set 0\n", "unbalanced set 1\n", "recovered reset 0\n",
  };
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_NE(out.find("Invalid surface dimensions"), std::string::npos) << out;
  EXPECT_NE(out.find("Unbalanced surface stack. You MUST use surface_reset_target() for each set."),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Can't create a surface with either a width or height of 0"), std::string::npos) << out;
  EXPECT_EQ(out.find("zero size"), std::string::npos) << out;  // the runtime error ended the run
  EXPECT_NE(run.exitCode, 0);

  const std::string area = dir / "data/vesk_test";
  const std::string surface = DecodePng(area + "/surf.png");
  EXPECT_EQ(surface.substr(0, surface.find('\n')), "16 8") << surface;
  EXPECT_EQ(DistinctPixels(surface), "0,255,0,255 255,0,0,255 ") << surface;  // the green pixel, then red
  const std::string part = DecodePng(area + "/part.png");
  EXPECT_EQ(part.substr(0, part.find('\n')), "4 4") << part;
  EXPECT_EQ(DistinctPixels(part), "255,0,0,255 0,0,0,0 ") << part;  // outside: transparent black
  const std::string screen = DecodePng(area + "/screen.png");
  EXPECT_EQ(screen.substr(0, screen.find('\n')), "320 240") << screen;
  EXPECT_EQ(DistinctPixels(screen), "96,64,32,255 ") << screen;
  const std::string screenPart = DecodePng(area + "/screen_part.png");
  EXPECT_EQ(screenPart.substr(0, screenPart.find('\n')), "64 64") << screenPart;
}

}  // namespace
