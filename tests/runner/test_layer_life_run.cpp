// The life of room layers in a whole new-style client, from rooms our writer
// gives layers: a persistent room left and entered again keeps its run-time
// layers, elements and instances; particle systems live on layers, those
// made for one room go with it; layers scroll and animate each step; the
// draw passes go layer by layer inside the layers' scripts; and, under a
// display, a layered room with a colour fill, a scrolling background, a
// layer drawn through its shader and a particle system on a layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "layer_game.h"

namespace {

using namespace testing_support;
using namespace layer_game;

std::string Game(const std::string& rooms, const std::string& scripts = "[]") {
  return R"({
    "header": {"bytecode_version": 15, "major": 2, "game_name": "vesk_layer_life", "display_name": "Layer life",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "scripts": )" +
         scripts + R"(,
    "shaders": [{"name": "sh_yellow",
                 "vertex": "attribute vec3 in_Position; uniform mat4 kd_Matrices[5]; void main() { gl_Position = kd_Matrices[4] * vec4(in_Position, 1.0); }",
                 "fragment": "void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }"}],
    "textures": [{"png": {"width": 16, "height": 16, "rgba": [255, 0, 0, 255]}},
                 {"raw": {"width": 32, "height": 16, "hex": ")" +
         TileSetHex() + R"("}}],
    "texture_pages": [{"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 0},
                      {"width": 32, "height": 16, "target_width": 32, "target_height": 16,
                       "bound_width": 32, "bound_height": 16, "page": 1}],
    "sprites": [{"name": "spr_anim", "width": 16, "height": 16, "frames": [0, 0]},
                {"name": "spr_page", "width": 32, "height": 16, "frames": [1]}],
    "objects": [{"name": "obj_home", "events": [{"type": 3, "subtype": 0, "code": "qel_Object_obj_home_Step_0"},
                                                {"type": 7, "subtype": 4, "code": "qel_Object_obj_home_Other_4"}]},
                {"name": "obj_away", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_away_Create_0"}]},
                {"name": "obj_scroll", "events": [{"type": 3, "subtype": 0, "code": "qel_Object_obj_scroll_Step_0"}]},
                {"name": "obj_pass", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_pass_Create_0"},
                                                {"type": 8, "subtype": 72, "code": "qel_Object_obj_pass_Draw_72"},
                                                {"type": 8, "subtype": 0, "code": "qel_Object_obj_pass_Draw_0"},
                                                {"type": 8, "subtype": 73, "code": "qel_Object_obj_pass_Draw_73"}]},
                {"name": "obj_sparks", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_sparks_Create_0"}]},
                {"name": "obj_shooter", "events": [{"type": 8, "subtype": 75,
                                                    "code": "qel_Object_obj_shooter_Draw_75"}]}],
    "rooms": [)" +
         rooms + R"(]
  })";
}

TEST(LayerLifeRun, APersistentRoomKeepsWhatWasMadeInItAndSystemsFollowTheRooms) {
  std::string all;
  const RunResult run = RunHeadless(Game(R"({"name": "rm_home", "persistent": true,
      "layers": [{"id": 1, "name": "Back", "type": "background", "depth": 100, "sprite": 0},
                 {"id": 2, "name": "Instances", "type": "instances", "depth": 0, "instances": [100001]}],
      "instances": [{"x": 0, "y": 0, "object": "obj_home", "id": 100001}]},
     {"name": "rm_away",
      "layers": [{"id": 1, "name": "Instances", "type": "instances", "depth": 0, "instances": [100002]}],
      "instances": [{"x": 0, "y": 0, "object": "obj_away", "id": 100002}]})"),
                                    4, &all);
  ASSERT_EQ(run.exitCode, 0) << all;
  EXPECT_EQ(all.find("runtime error:"), std::string::npos) << all;  // UBSan
  // Both systems sit on the new layer, in front of its sprite.
  EXPECT_NE(run.output.find("systems on made 1 1 kinds 6 6 4\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("missing layer system -1\n"), std::string::npos) << run.output;
  // Leaving the room destroys the system made for it; the kept one is drawn
  // in the next room at its depth and still names its layer.
  EXPECT_NE(run.output.find("away: temp exists 0 keep exists 1 keep layer 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("away: made here 0\n"), std::string::npos) << run.output;
  // Back in the persistent room: the run-time layer and its sprite, the kept
  // system on its layer again, the instance bound once.
  EXPECT_NE(run.output.find("home again: made 1 sprite x 12 kinds 6 4\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("home again: instances 100001 self 100001\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("moved: layer 1 kinds 6 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("at depth: layer -1\n"), std::string::npos) << run.output;
}

TEST(LayerLifeRun, LayersScrollAndTheirBackgroundsAnimateEachStep) {
  std::string all;
  const RunResult run = RunHeadless(Game(R"({"name": "rm_scroll",
      "layers": [{"id": 1, "name": "Scroll", "type": "background", "depth": 100, "sprite": 0,
                  "hspeed": 2, "image_speed": 1.5, "speed_type": 1},
                 {"id": 2, "type": "instances", "depth": 0, "instances": [100001]}],
      "instances": [{"x": 0, "y": 0, "object": "obj_scroll", "id": 100001}]})"),
                                    3, &all);
  ASSERT_EQ(run.exitCode, 0) << all;
  // The layer moves before the events of each step: step 3 sees x 0 + 2 + 2
  // + 2; index 1.5, then 3 wraps by the two frames to 1, then 2.5 to 0.5.
  EXPECT_NE(run.output.find("scroll x 6 index 0.5\n"), std::string::npos) << run.output;
}

TEST(LayerLifeRun, DrawPassesGoLayerByLayerInsideTheLayersScripts) {
  std::string all;
  const RunResult run = RunHeadless(Game(R"({"name": "rm_passes",
      "layers": [{"id": 1, "name": "Near", "type": "instances", "depth": 0, "instances": [100001]},
                 {"id": 2, "name": "Far", "type": "instances", "depth": 100, "instances": [100002]}],
      "instances": [{"x": 0, "y": 0, "object": "obj_pass", "id": 100001},
                    {"x": 0, "y": 100, "object": "obj_pass", "id": 100002}]})",
                                         R"([{"name": "lay_begin", "code": "qel_Script_lay_begin"},
               {"name": "lay_end", "code": "qel_Script_lay_end"}])"),
                                    2, &all);
  ASSERT_EQ(run.exitCode, 0) << all;
  // The first frame's lines of the passes (the traces of the units between
  // them left out): the far layer first, its scripts around its instance.
  std::string passes;
  for (size_t at = 0; (at = run.output.find("pass ", at)) != std::string::npos;) {
    const size_t end = run.output.find('\n', at);
    passes += run.output.substr(at, end - at + 1);
    at = end;
  }
  const std::string expected =
      "pass 8 76: layer begin\npass 8 76: layer end\n"
      "pass 8 72: layer begin\npass 8 72: draw begin y 100\npass 8 72: layer end\npass 8 72: draw begin y 0\n"
      "pass 8 0: layer begin\npass 8 0: draw y 100\npass 8 0: layer end\npass 8 0: draw y 0\n"
      "pass 8 73: layer begin\npass 8 73: draw end y 100\npass 8 73: layer end\npass 8 73: draw end y 0\n";
  EXPECT_EQ(passes.substr(0, expected.size()), expected) << run.output;
}

// ---------------------------------------------------------------------------
// Pixels, under a display
// ---------------------------------------------------------------------------

TEST(LayerLifeWindow, AColourFillAScrollingBackgroundAndParticlesOnALayer) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  Frame f;
  std::string output;
  ASSERT_TRUE(Shoot(Game(R"({"name": "rm_shot", "width": 320, "height": 240, "show_colour": false,
      "layers": [{"id": 1, "name": "Colour", "type": "background", "depth": 1000, "sprite": -1,
                  "colour": 4282392592},
                 {"id": 2, "name": "Scroll", "type": "background", "depth": 500, "sprite": 1, "y": 100,
                  "hspeed": 8, "htiled": true},
                 {"id": 4, "name": "Tinted", "type": "background", "depth": 400, "sprite": 0, "y": 200},
                 {"id": 3, "name": "Parts", "type": "instances", "depth": 0, "instances": [100001, 100002]}],
      "instances": [{"x": 0, "y": 0, "object": "obj_sparks", "id": 100001},
                    {"x": 0, "y": 0, "object": "obj_shooter", "id": 100002}]})"),
                    &f, &output));
  EXPECT_NE(output.find("sparks on layer 1\n"), std::string::npos) << output;
  ASSERT_EQ(f.image.width, 320);
  // The colour layer (0xAABBGGRR 0xFF402010) fills what nothing covers.
  EXPECT_EQ(f.At(50, 50), 0x102040u);
  EXPECT_EQ(f.At(300, 200), 0x102040u);
  // The layer moves before each step's drawing: the second frame draws the
  // row scrolled by 16: the page's black half at 16..31, its red and green
  // quadrants at 32..47, the two again at 0..15.
  EXPECT_EQ(f.At(20, 102), 0x000000u);
  EXPECT_EQ(f.At(36, 102), 0xFF0000u);
  EXPECT_EQ(f.At(44, 102), 0x00FF00u);
  EXPECT_EQ(f.At(4, 102), 0xFF0000u);
  EXPECT_EQ(f.At(12, 102), 0x00FF00u);
  EXPECT_EQ(f.At(36, 110), 0x0000FFu);  // the blue quadrant below the red
  // The particle's layer is nearer than the row: its blue square covers it.
  EXPECT_EQ(f.At(200, 102), 0x0000FFu);
  EXPECT_EQ(f.At(200, 60), 0x102040u);
  // The "Tinted" layer draws its red sprite through its yellow shader; the
  // layers drawn after it are back to no shader.
  EXPECT_EQ(f.At(8, 208), 0xFFFF00u);
  EXPECT_EQ(f.At(20, 208), 0x102040u);
}

}  // namespace
