// The whole client draws: a test unit calls the shape, colour and texture
// builtins in a game built by our writer, whose texture pages the loader
// made into textures; the recording device shows what reached it.
#include <gtest/gtest.h>

#include <string>

#include "small_game.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

// One frame of a small game whose one room runs its creation code; what the
// client printed and what it wrote to the log its option names.
std::string RunOneFrame(const std::string& extra, const std::string& room, const char* logOption) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string rooms = R"([{"name": ")" + room + R"(", "creation_code": "qel_Room_)" + room + R"(_Create"}])";
  if (!BuildGameFile(SmallGame(extra, rooms), game)) {
    ADD_FAILURE() << "the game was not written";
    return "";
  }
  const std::string log = dir / "client.log";
  const RunResult run = RunClient("--frames 1 -headless -game " + Quote(game) + " " + logOption + " " + Quote(log));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return run.output + ReadFile(log);
}

TEST(DrawingRun, PrimitivesAndATexturedPrimitiveReachTheDevice) {
  // Page 0 is a broken PNG: its load fails with a message and the game goes on.
  const std::string extra = R"(,
    "textures": [{"hex": "89504e470d0a1a0a0000000d49484452"},
                 {"png": {"width": 64, "height": 32, "rgba": [255, 0, 0, 255]}}],
    "texture_pages": [{"x": 16, "y": 8, "width": 16, "height": 16, "offset_x": 2, "offset_y": 1,
                       "target_width": 16, "target_height": 16, "bound_width": 20, "bound_height": 20,
                       "page": 1}],
    "sprites": [{"name": "spr_box", "width": 20, "height": 20, "frames": [0]}])";
  const std::string out = RunOneFrame(extra, "rm_draw", "-debugoutput");
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan
  EXPECT_NE(out.find("Texture page 0 could not be read"), std::string::npos) << out;
  // The frame's page entry: source (16, 8) to (32, 24) on a 64 x 32 page.
  EXPECT_NE(out.find("uvs 0.25 0.25 0.5 0.75 2 1 0.8 0.8\n"), std::string::npos) << out;
  const std::string expected =
      "draw type 4 primitives 20 stride 24 textured 1\n"  // ten filled rectangles: one batch
      "draw type 2 primitives 1 stride 16 textured 1\n"   // the line
      "draw type 4 primitives 24 stride 16 textured 1\n"  // the circle at precision 24
      "draw type 3 primitives 3 stride 24 textured 1\n"   // the triangle's outline
      "draw type 6 primitives 3 stride 24 textured 1\n"   // health bar: back
      "draw type 3 primitives 4 stride 24 textured 1\n"   // its border
      "draw type 6 primitives 3 stride 24 textured 1\n"   // the bar
      "draw type 3 primitives 4 stride 24 textured 1\n"   // its border
      "draw type 4 primitives 1 stride 24 textured 1\n";  // the textured primitive, after the blend change
  EXPECT_NE(out.find(expected), std::string::npos) << out;
}

// A path is drawn as one line strip in the draw colour, a vertex about every
// 4 pixels of its length, from its start to its end: moved so that it starts
// at the point given, or where it stands; a closed path back to its start.
TEST(DrawingRun, PathsAreDrawnAsLineStripsFromStartToEnd) {
  const std::string paths = R"(,
    "paths": [{"name": "pth_open", "points": [[10, 10, 100], [50, 10, 100]]},
              {"name": "pth_closed", "closed": true, "points": [[0, 0, 100], [30, 0, 100], [0, 40, 100]]},
              {"name": "pth_long", "points": [[0, 0, 100], [40000, 0, 100]]},
              {"name": "pth_huge", "points": [[0, 0, 100], [1e15, 0, 100]]},
              {"name": "pth_endless", "points": [[0, 0, 100], [1e30, 0, 100]]}])";
  const std::string out = RunOneFrame(paths, "rm_paths", "-output");
  // Vertices carry the lines' primitive offset (1, 1), as draw_line's do.
  const std::string expected =
      "strip type 3 vertices 11 from 101 101 to 141 101 colour ff00ff00\n"  // 40 pixels: 10 segments
      "strip type 3 vertices 11 from 11 11 to 51 11 colour ff00ff00\n"      // where it stands
      "strip type 3 vertices 31 from 201 51 to 201 51 colour ff00ff00\n"    // 120 pixels, round
      // 10000 segments in pieces, each starting where the last one ended.
      "strip type 3 vertices 4096 from 1 1 to 16381 1 colour ff00ff00\n"
      "strip type 3 vertices 4096 from 16381 1 to 32761 1 colour ff00ff00\n"
      "strip type 3 vertices 1811 from 32761 1 to 40001 1 colour ff00ff00\n"
      // However long the path, 2^20 segments at the most: 257 pieces.
      "strip type 3 vertices 4096 from 1 1 to 3.9053e+12 1 colour ff00ff00\n";
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  EXPECT_NE(out.find("strip type 3 vertices 257 from 9.99756e+14 1 to 1e+15 1 colour ff00ff00\n"), std::string::npos)
      << out;
  // A path whose length overflows draws nothing.
  size_t strips = 0;
  for (size_t at = out.find("strip type"); at != std::string::npos; at = out.find("strip type", at + 1)) ++strips;
  EXPECT_EQ(strips, 3u + 3u + 257u);
  EXPECT_NE(out.find("Trying to drawn non-existing path."), std::string::npos) << out;
}

}  // namespace
