// The whole client with the resource builtins: a test unit adds sprites from
// files, a surface and downloads from a local server, copies a container
// sprite stored at half size, merges, runs a script by index and looks assets
// up; the PNG files it saves are decoded by Python alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "one_object_game.h"
#include "support/python_png.h"

namespace {

using namespace testing_support;

std::string ResourceGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_test", "display_name": "Vesk test",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "scripts": [{"name": "scr_count", "code": "qel_Script_scr_count"}],
    "textures": [{"png": {"width": 4, "height": 4, "rgba": [0, 255, 0, 255]}}],
    "texture_pages": [{"x": 0, "y": 0, "width": 4, "height": 4, "offset_x": 0, "offset_y": 0,
                       "target_width": 8, "target_height": 8, "bound_width": 8, "bound_height": 8, "page": 0}],
    "sprites": [{"name": "spr_half", "width": 8, "height": 8, "frames": [0]}],
    "objects": [{"name": "obj_resources",
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_resources_Create_0"},
                            {"type": 3, "subtype": 0, "code": "qel_Object_obj_resources_Step_0"},
                            {"type": 8, "subtype": 0, "code": "qel_Object_obj_resources_Draw_0"},
                            {"type": 7, "subtype": 60, "code": "qel_Object_obj_resources_Other_60"}]}],
    "rooms": [{"name": "rm_one", "instances": [{"x": 0, "y": 0, "object": "obj_resources", "id": 100001}]}]
  })";
}

TEST(ResourcesRun, SpritesFromFilesSurfacesAndDownloadsThroughTheBuiltins) {
  ScratchDir dir;
  const std::string portFile = dir / "port";
  const std::string server = std::string(VESK_TESTS_DIR) + "/files/http_server.py";
  testing_support::Run("python3 " + Quote(server) + " " + Quote(portFile) + " " + Quote(dir / "") +
                       " </dev/null >/dev/null 2>&1 &");
  for (int i = 0; i < 1000 && ReadFile(portFile).empty(); ++i) usleep(10000);
  ASSERT_FALSE(ReadFile(portFile).empty());
  const std::string url = "http://127.0.0.1:" + ReadFile(portFile);

  WriteGradientPngWithPython(dir / "strip.png", 100, 32);
  {
    std::ofstream corrupt(dir / "corrupt.png", std::ios::binary);
    corrupt << "\x89PNG\r\n\x1a\nthis is no image";
  }
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(ResourceGame(), game));
  const GatheredRun run =
      RunGathered(dir, game, 1 << 30, "XDG_DATA_HOME=" + Quote(dir / "data") + " VESK_TEST_URL=" + Quote(url));
  const std::string& out = run.out;
  EXPECT_EQ(run.exitCode, 0) << out;
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  const char* expected[] = {
      "strip 1 frames 3 size 33x32 name __newsprite1\n",  // 100 / 3 wide, the last column dropped
      "missing -1\n",
      "corrupt -1\n",
      "copy 2 size 8x8\n",
      "merged frames 4 size 33\n",
      "grabbed 8x4\n",
      "delete 1 exists 0\n",
      "screen frames 2 size 5x3\n",
      "script argc 15 argument_count 15 last 15\n",
      "execute 150\n",
      "after execute argument_count 0\n",
      "execute missing undefined\n",
      "type 0 1 6 -1\n",
      "visible 1\n",
      "path length 100\n",  // closed: there and back,
      "download missing 3\n",
      "download strip 4\n",
      "image event id 3 http_status 404 status 0 frames 0 width 1 filename ",
      "image event id 4 http_status 200 status 0 frames 2 width 50 filename ",
  };
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_NE(out.find("Trying to execute non-existing script."), std::string::npos) << out;
  EXPECT_NE(out.find("sprite_save() failed - no bitmap data available\n"), std::string::npos) << out;
  EXPECT_NE(out.find("filename " + url + "/missing\n"), std::string::npos) << out;

  const std::string area = dir / "data/vesk_test";
  // The strip: three frames of 33 side by side; column 98 is where frame 2 ends.
  EXPECT_EQ(PngPixelsByPython(area + "/strip_out.png", "(0, 0), (33, 5), (98, 31)"),
            "99 32 0,0,7,255 33,5,7,255 98,31,7,255\n");
  // The copy's bitmap is the page's 4 x 4 pixels, saved at the sprite's size.
  EXPECT_EQ(PngPixelsByPython(area + "/copy.png", "(0, 0), (7, 7)"), "8 8 0,255,0,255 0,255,0,255\n");
  EXPECT_EQ(PngPixelsByPython(area + "/grabbed.png", "(0, 0), (7, 3)"), "8 4 0,0,255,255 0,0,255,255\n");
  EXPECT_EQ(PngPixelsByPython(area + "/screen_strip.png", "(0, 0), (9, 2)"), "10 3 0,255,0,255 0,255,0,255\n");
  EXPECT_FALSE(std::filesystem::exists(area + "/half.png"));
}

}  // namespace
