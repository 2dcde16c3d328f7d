// Vector sprites in the whole client: shapes written by our container writer
// are read from the sprite chunk, drawn with their masks, tested point by
// point and used for precise collisions. Headless, the units print what the
// sprites answer; under a display (ctest runs these again inside xvfb-run)
// the frame is read back.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

// A square of stored units (twentieths of a pixel) as a mesh of fill style f.
std::string Rect(int x0, int y0, int x1, int y1, int fill = 0) {
  return R"({"rect": [)" + std::to_string(x0) + ", " + std::to_string(y0) + ", " + std::to_string(x1) + ", " +
         std::to_string(y1) + R"(], "fill_style": )" + std::to_string(fill) + "}";
}
std::string Solid(int r, int g, int b) {
  return R"({"type": 1, "colour": [)" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) +
         ", 255]}";
}
std::string Shape(int id, const std::string& fills, const std::string& meshes) {
  return R"({"shape": {"id": )" + std::to_string(id) + R"(, "subshapes": [{"fills": [)" + fills + R"(], "meshes": [)" +
         meshes + "]}]}}";
}

// Twenty rows of ten solid then ten empty pixels.
std::string LeftHalfMask() {
  std::string hex;
  for (int row = 0; row < 20; ++row) hex += "8909";
  return "\"" + hex + "\"";
}

// Sprite 0: a 20 x 20 red square with a blue quarter at its lower right.
// Sprite 1: a green square masked to its left half (clip depth 2), then a
// yellow corner at depth 3 that the mask does not reach; its collision mask
// is solid on the left half.
std::string VectorGame() {
  const std::string redBlue =
      Shape(1, Solid(255, 0, 0) + ", " + Solid(0, 0, 255), Rect(0, 0, 400, 400) + ", " + Rect(200, 200, 400, 400, 1));
  const std::string masked = Shape(2, Solid(255, 255, 255), Rect(0, 0, 200, 400)) + ", " +
                             Shape(3, Solid(0, 255, 0), Rect(0, 0, 400, 400)) + ", " +
                             Shape(4, Solid(255, 255, 0), Rect(300, 300, 400, 400));
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_vector", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "sprites": [
      {"name": "spr_square", "extended": true, "kind": 1,
       "vector": {"version": 6, "bounds": [0, 400, 0, 400], "items": [)" +
         redBlue + R"(],
                  "frames": [{"objects": [{"item": 0, "depth": 1}]}]}},
      {"name": "spr_masked", "extended": true, "kind": 1,
       "vector": {"version": 6, "bounds": [0, 400, 0, 400], "items": [)" +
         masked + R"(],
                  "frames": [{"objects": [{"item": 0, "depth": 1, "clip_depth": 2}, {"item": 1, "depth": 2},
                                          {"item": 2, "depth": 3}]}],
                  "mask_size": [20, 20], "masks": [)" +
         LeftHalfMask() + R"(]}}],
    "objects": [{"name": "obj_vector", "events": [
                   {"type": 0, "subtype": 0, "code": "qel_Object_obj_vector_Create_0"},
                   {"type": 3, "subtype": 0, "code": "qel_Object_obj_vector_Step_0"},
                   {"type": 8, "subtype": 0, "code": "qel_Object_obj_vector_Draw_0"},
                   {"type": 8, "subtype": 75, "code": "qel_Object_obj_vector_Draw_75"}]},
                {"name": "obj_masked", "sprite": 1}],
    "rooms": [{"name": "rm_vector", "width": 320, "height": 240, "colour": 4210752,
               "instances": [{"x": 0, "y": 0, "object": "obj_vector"}, {"x": 300, "y": 200, "object": "obj_masked"}]}]
  })";
}

TEST(VectorSprites, ShapesAnswerForTheirPointsAndMasks) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(VectorGame(), game));
  const RunResult run = RunClient("--frames 1 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("vector size 20 20 frames 1 bbox right 20\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("shape hits 1 0 1 0 0\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("mask hits 1 0\n"), std::string::npos) << run.output;
}

TEST(VectorSprites, ABlockThatDoesNotHoldWhatItClaimsRefusesTheGame) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  std::string json = VectorGame();
  // A triangle naming a vertex the mesh does not have.
  const std::string rect = R"({"rect": [0, 0, 400, 400], "fill_style": 0})";
  json.replace(json.find(rect), rect.size(),
               R"({"fill_style": 0, "fill_vertices": [[0, 0], [400, 0], [0, 400]], "fill_triangles": [[0, 1, 7]]})");
  ASSERT_TRUE(BuildGameFile(json, game));
  const RunResult run = RunClient("--frames 1 -headless -noerrors -game " + Quote(game));
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("fill triangles: index past the vertices"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("runtime error:"), std::string::npos) << run.output;  // UBSan
}

TEST(VectorSpritesWindow, SquaresMasksAndShapesDrawWhereTheyBelong) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame f;
  std::string output;
  ASSERT_TRUE(ShootWindow(VectorGame(), &f, &output));
  ASSERT_EQ(f.image.width, 320);
  // Plain: red with its blue quarter.
  EXPECT_EQ(f.At(25, 25), 0xFF0000u);
  EXPECT_EQ(f.At(35, 25), 0xFF0000u);
  EXPECT_EQ(f.At(35, 35), 0x0000FFu);
  EXPECT_EQ(f.At(45, 25), 0x404040u);
  // Twice the size.
  EXPECT_EQ(f.At(110, 30), 0xFF0000u);
  EXPECT_EQ(f.At(130, 50), 0x0000FFu);
  EXPECT_EQ(f.At(145, 50), 0x404040u);
  // Turned a quarter counter-clockwise about (200, 60): the blue quarter is at the top right.
  EXPECT_EQ(f.At(230, 30), 0x0000FFu);
  EXPECT_EQ(f.At(210, 50), 0xFF0000u);
  EXPECT_EQ(f.At(230, 50), 0xFF0000u);
  EXPECT_EQ(f.At(210, 70), 0x404040u);
  // The mask keeps the green to the left half; the deeper yellow corner is unmasked.
  EXPECT_EQ(f.At(25, 125), 0x00FF00u);
  EXPECT_EQ(f.At(35, 125), 0x404040u);
  EXPECT_EQ(f.At(37, 137), 0xFFFF00u);
  // The instance drawing the masked sprite.
  EXPECT_EQ(f.At(305, 205), 0x00FF00u);
  EXPECT_EQ(f.At(313, 205), 0x404040u);
  // draw_shape at half size.
  EXPECT_EQ(f.At(262, 142), 0xFF0000u);
  EXPECT_EQ(f.At(268, 148), 0x0000FFu);
  EXPECT_EQ(f.At(272, 142), 0x404040u);
}

}  // namespace
