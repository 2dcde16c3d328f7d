// Whole runs of rooms with a physics world: bodies made from their objects'
// physics settings fall under the room's gravity, land, and raise their
// collision events once per pair and frame.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "one_object_game.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

// A 16 x 16 sprite, a ball (a circle of radius 8, density 1) and a ground
// (a static 200 x 16 box), in a room of speed 30 with gravity (0, 10) and
// 10 pixels to the metre.
std::string PhysicsGame(const std::string& ballEvents, const std::string& groundEvents, const std::string& instances) {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_physics", "display_name": "Vesk physics",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "textures": [{"png": {"width": 16, "height": 16, "rgba": [255, 255, 255, 255]}}],
    "texture_pages": [{"x": 0, "y": 0, "width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 0}],
    "sprites": [{"name": "spr_box", "width": 16, "height": 16, "bbox": [0, 0, 15, 15],
                 "collision_kind": 0, "frames": [0]}],
    "objects": [{"name": "obj_pball", "sprite": 0, "uses_physics": true, "shape": 0, "density": 1.0,
                 "restitution": 0, "friction": 0.2, "linear_damping": 0, "angular_damping": 0,
                 "points": [[0, 0], [8, 0]],
                 "events": )" +
         ballEvents + R"(},
                {"name": "obj_pground", "sprite": 0, "uses_physics": true, "shape": 1, "density": 0, "restitution": 0,
                 "points": [[-100, -8], [100, -8], [100, 8], [-100, 8]],
                 "events": )" +
         groundEvents + R"(}],
    "rooms": [{"name": "rm_physics", "speed": 30, "physics": true, "gravity_x": 0.0, "gravity_y": 10.0,
               "pixel_to_metre": 0.1, "instances": )" +
         instances + R"(}]
  })";
}

struct Fall {
  double y, phyY, speedY;
};
std::vector<Fall> FallLines(const std::string& output) {
  std::vector<Fall> falls;
  std::istringstream in(output);
  std::string word;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    int step = 0;
    Fall f{};
    if (fields >> word && word == "fall" && fields >> step >> f.y >> f.phyY >> f.speedY) falls.push_back(f);
  }
  return falls;
}

// With one library step of 1/30 s a frame (update speed = room speed), the
// library's integrator gives v_n = g n dt and y_n = g dt^2 n (n + 1) / 2;
// within 1e-4 relative (single-precision sums over 30 steps).
TEST(PhysicsRun, AFreeFallFollowsTheIntegratorsClosedForm) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(PhysicsGame(R"([{"type": 3, "subtype": 2, "code": "qel_Object_obj_pball_Step_2"}])", "[]",
                                        R"([{"x": 50, "y": 0, "object": "obj_pball", "id": 100001}])"),
                            game));
  const RunResult run = RunClient("--frames 30 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Fall> falls = FallLines(run.output);
  ASSERT_EQ(falls.size(), 30u) << run.output;
  const double g = 10, dt = 1.0 / 30, metresPerPixel = 0.1;
  for (size_t i = 0; i < falls.size(); ++i) {
    const double n = double(i + 1);
    const double expected = g * dt * dt * n * (n + 1) / 2 / metresPerPixel;
    EXPECT_NEAR(falls[i].y, expected, 1e-4 * expected + 1e-4) << "step " << n;
    EXPECT_NEAR(falls[i].phyY, expected, 1e-4 * expected + 1e-4) << "step " << n;
    // Pixels per frame: metres per second / scale / frames per second.
    EXPECT_NEAR(falls[i].speedY, g * n * dt / metresPerPixel / 30, 1e-4 * n) << "step " << n;
  }
}

// Per frame, the collision events each instance ran.
std::map<int, std::map<std::string, int>> EventsByFrame(const std::string& trace) {
  std::map<int, std::map<std::string, int>> frames;
  std::istringstream in(trace);
  std::string word, unit;
  int frame = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    if (fields >> word >> frame >> unit && unit.find("_Collision_") != std::string::npos) ++frames[frame][unit];
  }
  return frames;
}

// A ball dropped on a static ground at update speed 120 and 30 frames a
// second (four sub-steps a frame): from the frame it lands, the pair raises
// one event on each side per frame, however many sub-steps touched, until
// the bodies fall asleep; the ball comes to rest on the ground's top.
TEST(PhysicsRun, ABallLandsAndThePairCollidesOncePerFrame) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(
      BuildGameFile(PhysicsGame(R"([{"type": 0, "subtype": 0, "code": "qel_Object_obj_pball_Create_0"},
                      {"type": 4, "subtype": 1, "code": "qel_Object_obj_pball_Collision_obj_pground"},
                      {"type": 3, "subtype": 2, "code": "qel_Object_obj_pball_Step_2"}])",
                                R"([{"type": 4, "subtype": 0, "code": "qel_Object_obj_pground_Collision_obj_pball"}])",
                                R"([{"x": 100, "y": 0, "object": "obj_pball", "id": 100001},
                      {"x": 100, "y": 100, "object": "obj_pground", "id": 100002}])"),
                    game));
  const RunResult run = RunClient("--frames 90 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const auto frames = EventsByFrame(TraceLines(run.output));
  ASSERT_FALSE(frames.empty()) << run.output;
  // The ball's bottom (radius 8) meets the ground's top (y 92) after a fall
  // of 84 pixels: 8.4 metres at 10 m/s^2, about 1.3 s or 39 frames.
  const int landed = frames.begin()->first;
  EXPECT_GE(landed, 36);
  EXPECT_LE(landed, 42);
  for (const auto& [frame, events] : frames) {
    EXPECT_EQ(events.size(), 2u) << "frame " << frame;
    for (const auto& [unit, count] : events) EXPECT_EQ(count, 1) << unit << " in frame " << frame;
  }
  for (int frame = landed; frame < landed + 6; ++frame) {
    EXPECT_EQ(frames.count(frame), 1u) << "frame " << frame << "\n" << TraceLines(run.output);
  }
  const std::vector<Fall> falls = FallLines(run.output);
  ASSERT_FALSE(falls.empty());
  EXPECT_NEAR(falls.back().y, 84.0, 0.5);
  EXPECT_NEAR(falls.back().speedY, 0.0, 1e-3);
  EXPECT_NE(run.output.find("points "), std::string::npos);
}

// Thirty-four objects that each collide with the first: thirty-two take the
// category slots; the thirty-third (and the thirty-fourth) gets the error.
TEST(PhysicsRun, TheThirtyThirdCollidingObjectGetsTheCategoryError) {
  std::string objects = "[", instances = "[";
  for (int i = 0; i < 34; ++i) {
    const std::string n = std::to_string(i);
    objects += std::string(i ? ", " : "") + R"({"name": "obj_k)" + n +
               R"(", "sprite": 0, "uses_physics": true, "shape": 0, "density": 1.0, "points": [[0, 0], [4, 0]],
                   "events": [{"type": 4, "subtype": 0, "code": "qel_Object_obj_pkind_Collision"}]})";
    instances += std::string(i ? ", " : "") + R"({"x": )" + std::to_string(10 + 20 * i) +
                 R"(, "y": 10, "object": "obj_k)" + n + R"("})";
  }
  objects += "]";
  instances += "]";
  std::string json = PhysicsGame("[]", "[]", instances);
  const size_t from = json.find("\"objects\"");
  const size_t to = json.find("\"rooms\"");
  json.replace(from, to - from, "\"objects\": " + objects + ",\n    ");
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(json, game));
  const std::string output = dir / "output.log";
  const RunResult run = RunClient("--frames 1 -headless -noerrors -game " + Quote(game) + " -output " + Quote(output));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string errors = ReadFile(output);
  const std::string message = "Unable to assign a collision category for object obj_k32.\nConsider using parenting";
  EXPECT_NE(errors.find(message), std::string::npos) << errors;
  EXPECT_NE(errors.find("for object obj_k33."), std::string::npos);
  EXPECT_EQ(errors.find("for object obj_k31."), std::string::npos);
}

// Physics particles drawn with a sprite frame reach the device: two
// textured quads, then one for the category that matches (one batch: the
// same texture).
TEST(PhysicsRun, ParticlesAreDrawnWithASpriteFrame) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  std::string json = PhysicsGame("[]", "[]", "[]");
  json.replace(json.find("\"instances\": []"), std::string("\"instances\": []").size(),
               "\"instances\": [], \"creation_code\": \"qel_Room_rm_pdraw_Create\"");
  ASSERT_TRUE(BuildGameFile(json, game));
  const RunResult run = RunClient("--frames 1 -headless -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("particles 2\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("draw type 4 primitives 6 stride 24 textured 1\n"), std::string::npos) << run.output;
}

// A block of water particles runs at a ball floating in a room without
// gravity: the ball, at rest until they reach it, is pushed off the way they
// ran.
TEST(PhysicsRun, ParticlesRunningIntoABodyPushItAlong) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string json =
      PhysicsGame(R"([{"type": 3, "subtype": 0, "code": "qel_Object_obj_pball_Step_0"}])",
                  R"([{"type": 0, "subtype": 0, "code": "qel_Object_obj_pground_Create_0"}])",
                  R"([{"x": 160, "y": 100, "object": "obj_pball"}, {"x": 160, "y": 400, "object": "obj_pground"}])");
  ASSERT_TRUE(BuildGameFile(json, game));
  const RunResult run = RunClient("--frames 60 -headless -game " + Quote(game));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("particles "), std::string::npos) << run.output;
  std::istringstream in(run.output);
  std::vector<double> xs, speeds;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string word;
    int step = 0;
    double x = 0, speed = 0;
    if (fields >> word && word == "ball" && fields >> step >> x >> speed) xs.push_back(x), speeds.push_back(speed);
  }
  ASSERT_GE(xs.size(), 50u) << run.output;
  EXPECT_DOUBLE_EQ(xs[2], 160.0);  // the water is still on its way
  EXPECT_GT(xs.back(), 165.0);
  EXPECT_GT(speeds.back(), 0.5);
}

// Two blocks of water particles run at each other: as solid groups (group
// flag 1) they meet and part again with no particle getting past the other
// group's centre; as plain groups they run into each other.
TEST(PhysicsRun, SolidParticleGroupsDoNotPassThroughEachOther) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_psolid", "", {{0, 0, "Create"}, {3, 2, "Step"}},
                                          R"("speed": 30, "physics": true, "gravity_x": 0.0, "gravity_y": 0.0,
                                             "pixel_to_metre": 0.1,)"),
                            game));
  struct Run {
    int mostCrossed = -1;
    double left = 0, right = 0;
  };
  const auto run = [&](int groupFlags) {
    const RunResult result = testing_support::Run("VESK_TEST_GROUP_FLAGS=" + std::to_string(groupFlags) + " " +
                                                  Quote(VESK_TEST_CLIENT) + " --frames 90 -headless -game " +
                                                  Quote(game));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    Run r;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string word;
      int step = 0, crossed = 0;
      if (fields >> word && word == "groups" && fields >> step >> r.left >> r.right >> crossed)
        r.mostCrossed = std::max(r.mostCrossed, crossed);
    }
    return r;
  };
  const Run solid = run(1), plain = run(0);
  EXPECT_EQ(solid.mostCrossed, 0);
  EXPECT_LT(solid.left, 140.0);  // met in the middle, and went apart again
  EXPECT_GT(solid.right, 180.0);
  EXPECT_GT(plain.mostCrossed, 20);
}

}  // namespace
