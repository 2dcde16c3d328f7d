// Textures in a whole client: made on demand ("CreateTexturesOnDemand" in
// "options.ini") they reach the device when first drawn and leave it when
// flushed; made whole they stay. "-compresstextures" asks the device for
// compressed textures where it offers them, and says so where it does not;
// on a window, a compressed page draws within the compression's error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/game_file.h"
#include "support/python_png.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

std::string TextureGame() {
  return R"({"header": {"bytecode_version": 15, "game_name": "vesk_textures", "window_width": 64, "window_height": 64},
    "code": )" +
         ClientCodeEntries() + R"(,
    "textures": [{"png": {"width": 16, "height": 16, "rgba": [255, 0, 0, 255]}}],
    "texture_pages": [{"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 0}],
    "sprites": [{"name": "spr_red", "width": 16, "height": 16, "frames": [0]}],
    "objects": [{"name": "obj_textures", "events": [{"type": 8, "subtype": 0, "code": "qel_Object_obj_textures_Draw_0"}]}],
    "rooms": [{"name": "rm_textures", "speed": 60, "instances": [{"x": 0, "y": 0, "object": "obj_textures"}]}]})";
}

RunResult RunTextures(bool onDemand, const std::string& environment, const std::string& options) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  if (!BuildGameFile(TextureGame(), game)) return {1, "writer failed"};
  if (onDemand) std::ofstream(dir / "options.ini") << "[Windows]\nCreateTexturesOnDemand=1\n";
  const std::string console = dir / "console.log";
  // Headless: the client draws on the recording device.
  RunResult run = Run(environment + " " + Quote(VESK_TEST_CLIENT) + " --frames 3 -headless " + options + " -game " +
                      Quote(game) + " -output " + Quote(console));
  run.output += ReadFile(console);
  return run;
}

TEST(TexturesRun, MadeOnDemandTheyComeAndGoWithDrawingAndFlushes) {
  struct Case {
    const char* what;
    bool onDemand;
    const char* line;
  } cases[] = {
      {"on demand", true,
       "textures drawn +1 flushed -1 drawn again +1 after flushing all +1 prefetched +1 compressed 0\n"},
      {"made whole", false,
       "textures drawn +0 flushed +0 drawn again +0 after flushing all +0 prefetched +0 compressed 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = RunTextures(c.onDemand, "", "");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
  }
}

TEST(TexturesRun, CompressedWhereTheDeviceOffersThem) {
  const RunResult offered = RunTextures(true, "VESK_RECORDING_S3TC=1", "-compresstextures");
  EXPECT_EQ(offered.exitCode, 0) << offered.output;
  EXPECT_NE(offered.output.find("prefetched +1 compressed 4\n"), std::string::npos) << offered.output;
  EXPECT_EQ(offered.output.find("offers no S3TC"), std::string::npos) << offered.output;

  const RunResult refused = RunTextures(false, "", "-compresstextures");
  EXPECT_EQ(refused.exitCode, 0) << refused.output;
  EXPECT_NE(refused.output.find("compressed 0\n"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("The graphics driver offers no S3TC compression: textures stay uncompressed"),
            std::string::npos)
      << refused.output;
}

// A background's and a font's texture: their page entries, and the part of
// the page each covers.
TEST(TexturesRun, BackgroundsAndFontsGiveTheirTexturesAndCoordinates) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({"header": {"bytecode_version": 15, "game_name": "vesk_textures",
                                           "window_width": 64, "window_height": 64},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "textures": [{"png": {"width": 64, "height": 32, "rgba": [255, 0, 0, 255]}}],
    "texture_pages": [{"x": 16, "y": 8, "width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 0},
                      {"x": 0, "y": 0, "width": 32, "height": 16, "target_width": 32, "target_height": 16,
                       "bound_width": 32, "bound_height": 16, "page": 0}],
    "background_images": [{"name": "bg_part", "page": 0}],
    "fonts": [{"name": "fnt_part", "typeface": "Test Sans", "size": 9, "page": 1, "glyphs": [[65, 0, 0, 8, 12, 10, 0]]}],
    "objects": [{"name": "obj_handles", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_handles_Create_0"}]}],
    "rooms": [{"name": "rm_handles", "instances": [{"x": 0, "y": 0, "object": "obj_handles"}]}]})",
                            game));
  const std::string log = dir / "output.log";
  const RunResult run = RunClient("--frames 1 -headless -game " + Quote(game) + " -output " + Quote(log));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string out = run.output + ReadFile(log);
  for (const char* line :
       {"handles ptr ptr\n", "background uvs 0.25 0.25 0.5 0.75 0 0 1 1\n",
        "its handle's uvs 0.25 0.25 0.5 0.75 0 0 1 1\n", "font uvs 0 0 0.5 0.5\n", "missing undefined undefined\n",
        "Trying to get texture from non-existing background.", "trying to get texture from non-existing font"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
}

// ---------------------------------------------------------------------------
// Pixels, under a display

// A 16 x 16 page whose texel (x, y) is red x, green y, blue 7, drawn at
// (20, 20) by an instance of its sprite; the frame shot at its end.
std::string GradientGame() {
  ScratchDir dir;
  WriteGradientPngWithPython(dir / "page.png", 16, 16);
  std::ifstream file(dir / "page.png", std::ios::binary);
  std::string hex;
  for (std::istreambuf_iterator<char> it(file), end; it != end; ++it) {
    static const char* kDigits = "0123456789abcdef";
    hex += kDigits[uint8_t(*it) >> 4];
    hex += kDigits[uint8_t(*it) & 15];
  }
  return R"({"header": {"bytecode_version": 15, "game_name": "vesk_textures", "window_width": 64, "window_height": 64},
    "code": )" +
         ClientCodeEntries() + R"(,
    "textures": [{"hex": ")" +
         hex + R"("}],
    "texture_pages": [{"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 0}],
    "sprites": [{"name": "spr_gradient", "width": 16, "height": 16, "frames": [0]}],
    "objects": [{"name": "obj_gradient", "sprite": 0},
                {"name": "obj_shooter", "events": [{"type": 8, "subtype": 75, "code": "qel_Object_obj_shooter_Draw_75"}]}],
    "rooms": [{"name": "rm_gradient", "width": 64, "height": 64,
               "instances": [{"x": 20, "y": 20, "object": "obj_gradient"}, {"x": 0, "y": 0, "object": "obj_shooter"}]}]})";
}

TEST(TexturesWindow, ACompressedPageDrawsWithinTheBlockCompressionsError) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  const std::string game = GradientGame();
  WindowFrame plain, compressed;
  std::string output;
  ASSERT_TRUE(ShootWindow(game, &plain, &output));
  ASSERT_TRUE(ShootWindow(game, &compressed, &output, 2, "-compresstextures"));
  if (output.find("offers no S3TC") != std::string::npos) GTEST_SKIP() << "the driver offers no S3TC";
  int differing = 0, worst = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint32_t expected = uint32_t(x) << 16 | uint32_t(y) << 8 | 7u;
      ASSERT_EQ(plain.At(20 + x, 20 + y), expected) << x << ", " << y;
      const uint32_t got = compressed.At(20 + x, 20 + y);
      for (int shift : {0, 8, 16}) {
        const int error = std::abs(int((got >> shift) & 0xFF) - int((expected >> shift) & 0xFF));
        worst = std::max(worst, error);
      }
      differing += got != expected;
    }
  }
  // Colours of a 4 x 4 block become two 5-6-5 end points and the two
  // colours between them: close, and not exact.
  EXPECT_GT(differing, 0);
  EXPECT_LE(worst, 12);
}

}  // namespace
