// Whole runs with particles: a game built by our writer whose instance's
// create event makes particle systems, an emitter stream and a built-in effect. The
// frame's particle pass updates them once a frame, and the room draws each
// system in its place among the instances by depth.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"

namespace {

using namespace testing_support;

// `maker` is the object whose create event builds the particles.
std::string ParticleGame(const std::string& maker) {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_particles", "display_name": "Vesk particles",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_partdraw", "depth": 0,
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_)" +
         maker + R"(_Create_0"},
                            {"type": 8, "subtype": 0, "code": "qel_Object_obj_partdraw_Draw_0"},
                            {"type": 8, "subtype": 64, "code": "qel_Object_obj_partdraw_Draw_64"}]}],
    "rooms": [{"name": "rm_particles", "speed": 30,
               "instances": [{"x": 0, "y": 0, "object": "obj_partdraw"}]}]
  })";
}

std::vector<std::string> Lines(const std::string& output, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The stream adds one particle a frame to the system behind the instance;
// the room draws that system (its particles in one batch of quads), then
// the instance's rectangle, then the system in front, then the effect's ring.
TEST(ParticlesRun, SystemsUpdateOnceAFrameAndDrawByDepthAmongInstances) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(ParticleGame("obj_partdraw"), game));
  const RunResult run = RunClient("--frames 3 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("exists 0 0\n"), std::string::npos) << run.output;
  const std::vector<std::string> counts = Lines(run.output, "particles ");
  ASSERT_EQ(counts.size(), 3u) << run.output;
  EXPECT_EQ(counts[0], "particles 0 4 2 0");
  EXPECT_EQ(counts[1], "particles 1 5 2 0");
  EXPECT_EQ(counts[2], "particles 2 6 2 0");
  const std::vector<std::string> draws = Lines(run.output, "draw ");
  // Each frame: the 4, 5, 6 quads behind (one batch), the rectangle (two
  // triangles of the white texture), the 2 quads in front, the ring; then the
  // application surface they were drawn into, into the window.
  std::vector<std::string> expected;
  for (int frame = 0; frame < 3; ++frame) {
    for (int primitives : {2 * (4 + frame), 2, 4, 2, 2}) {
      expected.push_back("draw type 4 primitives " + std::to_string(primitives) + " stride 24 textured 1");
    }
  }
  EXPECT_EQ(draws, expected) << run.output;
}

// A type whose death makes itself with a life of 0 and a stream of a
// billion particles a frame: the frames go on, the system stays at its limit.
TEST(ParticlesRun, RunawaySpawningAndStreamsStayBounded) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(ParticleGame("obj_partflood"), game));
  const RunResult run = RunClient("--frames 2 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> counts = Lines(run.output, "particles ");
  ASSERT_EQ(counts.size(), 2u) << run.output;
  EXPECT_EQ(counts[0], "particles 0 0 0 1000000");
  EXPECT_EQ(counts[1], "particles 1 0 0 1000000");
}

// The built-in effects' particles go as a room is entered: 75 of a small
// firework in the first room, none in the second.
TEST(ParticlesRun, EnteringARoomClearsTheEffects) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_particles", "display_name": "Vesk particles"},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "objects": [{"name": "obj_partroom",
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_partroom_Create_0"},
                            {"type": 3, "subtype": 0, "code": "qel_Object_obj_partroom_Step_0"}]}],
    "rooms": [{"name": "rm_a", "instances": [{"x": 0, "y": 0, "object": "obj_partroom"}]},
              {"name": "rm_b", "instances": [{"x": 0, "y": 0, "object": "obj_partroom"}]}]
  })",
                            game));
  const RunResult run = RunClient("--frames 3 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> lines = Lines(run.output, "effects ");
  const std::vector<std::string> expected = {"effects 0 75", "effects 1 0", "effects 2 0"};
  EXPECT_EQ(lines, expected) << run.output;
}

}  // namespace
