// The whole client draws its rooms: a game built by our writer with
// backgrounds, tiles, instances with and without draw events, views and a
// GUI pass. Headless, the trace shows the order of the draw passes; under a
// display (ctest runs these again inside xvfb-run) the frame is read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "images/image_decode.h"
#include "support/game_file.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

std::string Events(const std::string& object, std::initializer_list<int> subtypes) {
  std::string out;
  for (int s : subtypes) {
    if (!out.empty()) out += ", ";
    out += R"({"type": 8, "subtype": )" + std::to_string(s) + R"(, "code": "qel_Object_)" + object + "_Draw_" +
           std::to_string(s) + "\"}";
  }
  return out;
}

// Pages: a red 32 x 16 bar, then green, blue, yellow and white squares of 16,
// then a blue square of 16 at half alpha.
const char* kImages = R"(
    "textures": [{"png": {"width": 32, "height": 16, "rgba": [255, 0, 0, 255]}},
                 {"png": {"width": 16, "height": 16, "rgba": [0, 255, 0, 255]}},
                 {"png": {"width": 16, "height": 16, "rgba": [0, 0, 255, 255]}},
                 {"png": {"width": 16, "height": 16, "rgba": [255, 255, 0, 255]}},
                 {"png": {"width": 16, "height": 16, "rgba": [255, 255, 255, 255]}},
                 {"png": {"width": 16, "height": 16, "rgba": [0, 0, 255, 128]}}],
    "texture_pages": [{"width": 32, "height": 16, "target_width": 32, "target_height": 16,
                       "bound_width": 32, "bound_height": 16, "page": 0},
                      {"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 1},
                      {"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 2},
                      {"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 3},
                      {"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 4},
                      {"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 5}],
    "sprites": [{"name": "spr_bar", "width": 32, "height": 16, "origin": [16, 8], "frames": [0]},
                {"name": "spr_tri", "width": 16, "height": 16, "frames": [1, 2, 4]},
                {"name": "spr_bar_copy", "width": 32, "height": 16, "origin": [16, 8], "frames": [0]},
                {"name": "spr_green", "width": 16, "height": 16, "frames": [1]}],
    "background_images": [{"name": "bg_yellow", "page": 3}, {"name": "bg_white", "page": 4},
                          {"name": "bg_bar", "page": 0}, {"name": "bg_glass", "page": 5}],)";

// `room` is the room's JSON object without its braces.
// clang-format off
std::string SceneGame(const std::string& room, int windowWidth = 320, int windowHeight = 240, int flags = 0) {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_scene", "display_name": "Vesk scene",
               "window_width": )" + std::to_string(windowWidth) + R"(, "window_height": )" +
         std::to_string(windowHeight) + R"(, "flags": )" + std::to_string(flags) + R"(},
    "code": )" + ClientCodeEntries() + "," + kImages + R"(
    "objects": [{"name": "obj_box", "sprite": 0},
                {"name": "obj_painter", "depth": -100, "events": [)" + Events("obj_painter", {0}) + R"(]},
                {"name": "obj_gui", "events": [)" + Events("obj_gui", {64}) + R"(]},
                {"name": "obj_shooter", "events": [)" + Events("obj_shooter", {75}) + R"(]},
                {"name": "obj_passes", "events": [)" + Events("obj_passes", {76, 72, 0, 73, 77, 74, 64, 75}) + R"(]},
                {"name": "obj_tiler", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_tiler_Create_0"}]},
                {"name": "obj_sizer", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_sizer_Create_0"},
                                                 {"type": 3, "subtype": 0, "code": "qel_Object_obj_sizer_Step_0"}]},
                {"name": "obj_box_near", "sprite": 0, "depth": -20},
                {"name": "obj_restorer", "depth": 20, "events": [)" + Events("obj_restorer", {0}) + R"(]},
                {"name": "obj_changer", "depth": -10, "events": [)" + Events("obj_changer", {0}) + R"(]},
                {"name": "obj_flusher", "depth": -10, "events": [)" + Events("obj_flusher", {0}) + R"(]},
                {"name": "obj_hidden", "events": [)" + Events("obj_hidden", {64}) + R"(]},
                {"name": "obj_red_masker", "events": [)" + Events("obj_red_masker", {72, 73}) + R"(]}],
    "rooms": [{)" + room + R"(}]
  })";
}
// clang-format on

// No views: a yellow background at the corner, a yellow foreground at (300,
// 220), a white tile under the box (the red bar) and a yellow one over it.
const char* kRoom = R"("name": "rm_scene", "width": 320, "height": 240, "colour": 4210752,
    "backgrounds": [{"visible": true, "index": 0, "tile_x": false, "tile_y": false},
                    {"visible": true, "foreground": true, "index": 0, "x": 300, "y": 220,
                     "tile_x": false, "tile_y": false}],
    "tiles": [{"x": 40, "y": 40, "background": 1, "width": 16, "height": 16, "depth": 10},
              {"x": 52, "y": 52, "background": 0, "width": 16, "height": 16, "depth": -10}],
    "instances": [{"x": 60, "y": 48, "object": "obj_box"}, {"x": 0, "y": 0, "object": "obj_painter"},
                  {"x": 0, "y": 0, "object": "obj_gui"}, {"x": 0, "y": 0, "object": "obj_shooter"}])";

TEST(RoomDrawing, ThePassesRunInTheirOrderEveryFrame) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SceneGame(R"("name": "rm_passes",
      "instances": [{"x": 0, "y": 0, "object": "obj_passes", "id": 100001}])"),
                            game));
  const RunResult run = RunClient("--frames 1 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string frame =
      "frame 0 qel_Object_obj_passes_Draw_76 100001\n"
      "frame 0 qel_Object_obj_passes_Draw_72 100001\n"
      "frame 0 qel_Object_obj_passes_Draw_0 100001\n"
      "frame 0 qel_Object_obj_passes_Draw_73 100001\n"
      "frame 0 qel_Object_obj_passes_Draw_77 100001\n"
      "frame 0 qel_Object_obj_passes_Draw_74 100001\n"
      "frame 0 qel_Object_obj_passes_Draw_64 100001\n"
      "frame 0 qel_Object_obj_passes_Draw_75 100001\n";
  EXPECT_EQ(TraceLines(run.output), frame) << run.output;
}

TEST(RoomDrawing, BadDrawingInputIsReportedAndTheGameGoesOn) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SceneGame(kRoom), game));
  const std::string log = dir / "output.log";
  const RunResult run = RunClient("--frames 2 -headless -game " + Quote(game) + " -output " + Quote(log));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string out = run.output + ReadFile(log);
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  EXPECT_NE(out.find("Trying to draw non-existing sprite."), std::string::npos) << out;
  EXPECT_NE(out.find("Tile does not exist."), std::string::npos) << out;
  EXPECT_NE(out.find("Background does not exist."), std::string::npos) << out;
  EXPECT_NE(TraceLines(run.output).find("frame 1 qel_Object_obj_shooter_Draw_75"), std::string::npos) << run.output;
}

TEST(RoomDrawing, TilesAreAddedFoundAndDeletedByTheirIds) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SceneGame(R"("name": "rm_tiles",
      "instances": [{"x": 0, "y": 0, "object": "obj_tiler"}])"),
                            game));
  const RunResult run = RunClient("--frames 1 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("tiles 1 1 1 1 1\n"), std::string::npos) << run.output;
}

// ---------------------------------------------------------------------------
// Pixels, under a display
// ---------------------------------------------------------------------------

using Frame = WindowFrame;

// Runs the game on a real window for two frames and reads the saved frame.
testing::AssertionResult Shoot(const std::string& json, Frame* frame, std::string* output = nullptr, int frames = 2) {
  return ShootWindow(json, frame, output, frames);
}

TEST(RoomDrawingWindow, BackgroundsTilesInstancesAndTheGuiInDepthOrder) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  Frame f;
  ASSERT_TRUE(Shoot(SceneGame(kRoom), &f));
  ASSERT_EQ(f.image.width, 320);
  EXPECT_EQ(f.At(160, 160), 0x404040u);  // the room's colour
  EXPECT_EQ(f.At(14, 14), 0xFFFF00u);    // the background at the corner
  EXPECT_EQ(f.At(20, 14), 0x404040u);    // not tiled
  EXPECT_EQ(f.At(305, 225), 0xFFFF00u);  // the foreground
  EXPECT_EQ(f.At(42, 42), 0xFFFFFFu);    // the deeper tile alone
  EXPECT_EQ(f.At(47, 47), 0xFF0000u);    // the box over it
  EXPECT_EQ(f.At(57, 54), 0xFFFF00u);    // the nearer tile over the box
  EXPECT_EQ(f.At(72, 45), 0xFF0000u);    // the box alone
  EXPECT_EQ(f.At(2, 2), 0xFF00FFu);      // the GUI over the background
  // The bar turned upright about its origin: 16 wide and 32 tall at (200, 100).
  EXPECT_EQ(f.At(200, 86), 0xFF0000u);
  EXPECT_EQ(f.At(200, 114), 0xFF0000u);
  EXPECT_EQ(f.At(212, 100), 0x404040u);
  EXPECT_EQ(f.At(245, 25), 0x0000FFu);  // frame 7 of 3 is frame 1
  EXPECT_EQ(f.At(285, 45), 0xFF0000u);  // white tinted red at twice the size
  EXPECT_EQ(f.At(305, 25), 0x9F9F9Fu);  // white at half alpha over grey
}

// An 800 x 600 game (keeping its aspect) in a window widened to 1000 x 600:
// the drawing area is x 100 to 900. Two views side by side each show a red
// bar at 100 in their own part of the room; the GUI starts at the area's
// corner; the pointer maps through the view it is over.
TEST(RoomDrawingWindow, TwoViewsInTheLetterboxWithTheGuiOverThem) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  const char* room = R"("name": "rm_views", "width": 1600, "height": 600, "colour": 4210752, "views_enabled": true,
      "views": [{"visible": true, "view_x": 0, "view_y": 0, "view_w": 400, "view_h": 600,
                 "port_x": 0, "port_y": 0, "port_w": 400, "port_h": 600},
                {"visible": true, "view_x": 800, "view_y": 0, "view_w": 400, "view_h": 600,
                 "port_x": 400, "port_y": 0, "port_w": 400, "port_h": 600}],
      "instances": [{"x": 100, "y": 300, "object": "obj_box"}, {"x": 900, "y": 300, "object": "obj_box"},
                    {"x": 0, "y": 0, "object": "obj_gui"}, {"x": 0, "y": 0, "object": "obj_sizer"},
                    {"x": 0, "y": 0, "object": "obj_shooter"}])";
  Frame f;
  std::string output;
  ASSERT_TRUE(Shoot(SceneGame(room, 800, 600, 16 | 64), &f, &output, 16));
  ASSERT_EQ(f.image.width, 1000);
  EXPECT_EQ(f.At(99, 300), 0x000000u);  // the bars
  EXPECT_EQ(f.At(900, 300), 0x000000u);
  EXPECT_EQ(f.At(150, 300), 0x404040u);  // the room's colour
  EXPECT_EQ(f.At(200, 300), 0xFF0000u);  // room x 100 in view 0
  EXPECT_EQ(f.At(600, 300), 0xFF0000u);  // room x 900 in view 1
  EXPECT_EQ(f.At(400, 300), 0x404040u);
  EXPECT_EQ(f.At(102, 2), 0xFF00FFu);  // the GUI at the area's corner
  EXPECT_NE(output.find("window 1000 mouse 600 view0 500 view1 900 views 900"), std::string::npos) << output;
}

// Code run by a draw event in the middle of the room's drawing: instances
// drawn after it show what it changed. Sprite 0 is the red bar for the box
// (depth 0) and becomes the green square for the nearer box (depth -20); a
// page taken off the device is put back for the nearer box.
TEST(RoomDrawingWindow, InstancesDrawnAfterADrawEventShowWhatItChanged) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  const std::string instances = R"({"x": 60, "y": 100, "object": "obj_box"},
      {"x": 160, "y": 100, "object": "obj_box_near"}, {"x": 0, "y": 0, "object": "obj_shooter"})";
  Frame f;
  ASSERT_TRUE(Shoot(SceneGame(R"("name": "rm_changes", "width": 320, "height": 240, "colour": 4210752,
      "instances": [{"x": 0, "y": 0, "object": "obj_restorer"}, {"x": 0, "y": 0, "object": "obj_changer"}, )" +
                              instances + "]"),
                    &f));
  EXPECT_EQ(f.At(50, 96), 0xFF0000u);    // the bar, about its origin
  EXPECT_EQ(f.At(165, 105), 0x00FF00u);  // the square, at its corner
  EXPECT_EQ(f.At(185, 105), 0x404040u);  // not the bar's width
  EXPECT_EQ(f.At(150, 96), 0x404040u);   // nor its origin

  ASSERT_TRUE(Shoot(SceneGame(R"("name": "rm_flushes", "width": 320, "height": 240, "colour": 4210752,
      "instances": [{"x": 0, "y": 0, "object": "obj_flusher"}, )" +
                              instances + "]"),
                    &f));
  EXPECT_EQ(f.At(50, 96), 0xFF0000u);
  EXPECT_EQ(f.At(150, 96), 0xFF0000u);
  EXPECT_EQ(f.At(170, 104), 0xFF0000u);
}

// A backdrop tiled over the whole view after the room's colour: where its
// picture is opaque and nothing changes the drawing before it, the colour
// would never show and the clear leaves it out; the frame is the backdrop's
// alone. Seen through (half alpha), or drawn without red by the draw-begin
// pass, the colour shows and is cleared every frame (the surface starts
// transparent black: left out, it would show that and what each frame drew).
TEST(RoomDrawingWindow, TheRoomsColourIsLeftOutOnlyUnderABackdropThatHidesIt) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  struct Case {
    const char* name;
    int background;  // bg_yellow 0, bg_glass 3
    const char* more;
    uint32_t colour;  // every pixel of the room
    bool hidden;
  };
  const Case cases[] = {
      {"opaque", 0, "", 0xFFFF00u, true},
      {"seen through", 3, "", 0x2020A0u, false},
      {"red masked before it", 0, R"(, {"x": 0, "y": 0, "object": "obj_red_masker"})", 0x40FF00u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f;
    std::string output;
    ASSERT_TRUE(Shoot(SceneGame(R"("name": "rm_backdrop", "width": 320, "height": 240, "colour": 4210752,
        "backgrounds": [{"visible": true, "index": )" +
                                std::to_string(c.background) + R"(, "tile_x": true, "tile_y": true}],
        "instances": [{"x": 0, "y": 0, "object": "obj_hidden"}, {"x": 0, "y": 0, "object": "obj_shooter"})" +
                                c.more + "]"),
                      &f, &output, 4));
    ASSERT_EQ(f.image.width, 320);
    int wrong = 0;
    for (int y = 0; y < 240; y += 7)
      for (int x = 0; x < 320; x += 7) {
        // Half alpha rounds either way: a unit off in a channel is the same blend.
        const uint32_t got = f.At(x, y);
        for (int shift = 0; shift < 24; shift += 8)
          wrong += std::abs(int((got >> shift) & 0xFF) - int((c.colour >> shift) & 0xFF)) > 1 ? 1 : 0;
      }
    EXPECT_EQ(wrong, 0) << std::hex << "at the corner " << f.At(0, 0) << ", in the middle " << f.At(160, 120);
    EXPECT_EQ(output.find("hidden room colours 0\n") == std::string::npos, c.hidden) << output;
  }
}

}  // namespace
