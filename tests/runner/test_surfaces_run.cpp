// The whole client with surfaces: a test unit draws into a surface, reads it
// back by pixel and through buffers, and saves surface and screen as PNG
// files, which Python's zlib and struct decode independently.
#include <gtest/gtest.h>

#include <string>

#include "one_object_game.h"
#include "support/python.h"
#include "support/python_png.h"

namespace {

using namespace testing_support;

// The PNG's size and its pixels as "r,g,b,a" words, decoded by Python alone.
std::string DecodePng(const std::string& path) { return PngRowsByPython(path); }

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
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_surfacer"), game));
  const GatheredRun run = RunGathered(dir, game, 4, "XDG_DATA_HOME=" + Quote(dir / "data"));
  const std::string& out = run.out;
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  const char* expected[] = {
      "surface 0\n",
      "set 1\n",
      "reset 1\n",
      "reset again 0\n",
      "pixel 255\n",             // red as an engine colour
      "pixel ext 4278190335\n",  // opaque red: 0xFF0000FF
      "pixel outside 0\n",
      "bytes 0 0 255 255\n",       // blue, green, red, alpha
      "written 4278255360\n",      // opaque green
      "after short 4278255360\n",  // a buffer too short for the surface changes nothing
      "huge -1\n",
      "bad resize undefined\n",
      "resize 1\n",
      "width 32\n",
      "screen pixel 2113632\n",  // 0x204060
      "screen pixel ext 4280303712\n",
      "freed exists 0\n",
      "freed set 0\n",
      "unbalanced set 1\n",
      "recovered reset 0\n",
  };
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_NE(out.find("Invalid surface dimensions"), std::string::npos) << out;
  EXPECT_NE(out.find("Unbalanced surface stack. You MUST use surface_reset_target() for each set."), std::string::npos)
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
