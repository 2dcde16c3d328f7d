// The whole client with text: a test unit queries, measures and draws the
// game file's font (built by our container writer), a TrueType font it adds
// from the game's folder, and the built-in font; the recording device shows
// what reached it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "one_object_game.h"

namespace {

using namespace testing_support;

TEST(TextRun, FontsFromTheGameFileAndFromAFontFileDrawThroughTheBuiltins) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "DejaVuSans.ttf");
  // "A" and "B" advance 10 and 12 on a 32 x 16 picture; the first-character
  // word carries character set 1 and anti-aliasing 2.
  const std::string extra = R"(,
    "textures": [{"png": {"width": 32, "height": 16, "rgba": [255, 255, 255, 255]}}],
    "texture_pages": [{"x": 0, "y": 0, "width": 32, "height": 16, "offset_x": 0, "offset_y": 0,
                       "target_width": 32, "target_height": 16, "bound_width": 32, "bound_height": 16,
                       "page": 0}],
    "fonts": [{"name": "fnt_small", "typeface": "Test Sans", "size": 9, "first": 32, "last": 127,
               "charset": 1, "antialias": 2, "page": 0,
               "glyphs": [[32, 0, 0, 4, 12, 4, 0], [65, 4, 0, 8, 12, 10, 1], [66, 14, 0, 9, 13, 12, 1]]}])";
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_writer", extra), game));
  const GatheredRun run = RunGathered(dir, game, 2, "XDG_DATA_HOME=" + Quote(dir / "data"));
  const std::string& out = run.out;
  EXPECT_EQ(run.exitCode, 0) << out;
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  const char* expected[] = {
      "exists 1\n",
      "name fnt_small\n",
      "typeface Test Sans\n",
      "size 9\n",
      "first 32\n",
      "last 127\n",
      "missing size 0\n",
      "width 32\n",    // A B A: 10 + 12 + 10
      "height 26\n",   // "#" breaks lines in this (first-generation) game: 13 + 13
      "wrapped 22\n",  // two lines of "AB"
      "added 1\n",
      "added name __newfont1\n",
      "ttf width 40\n",
      "ttf height 19\n",
      "missing added 2\n",
      "draw type 4 primitives 4 stride 24 textured 1\n"   // "AB" in the game file's font
      "draw type 4 primitives 14 stride 24 textured 1\n"  // "Hello" and "Hi" from the cache
      "draw type 4 primitives 4 stride 24 textured 1\n",  // "OK" in the built-in font
      "deleted 1\n",
      "deleted exists 0\n",
      "deleted again 0\n",
  };
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_NE(out.find("FreeType :: unable to find font file nowhere.ttf"), std::string::npos) << out;
  EXPECT_NE(out.find("Trying to delete non-existing font."), std::string::npos) << out;
}

}  // namespace
