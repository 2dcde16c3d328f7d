// Whole runs of rooms with a physics world: bodies made from their objects'
// physics settings fall under the room's gravity, land, and raise their
// collision events once per pair and frame.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
    "code": )" + ClientCodeEntries() + R"(,
    "textures": [{"png": {"width": 16, "height": 16, "rgba": [255, 255, 255, 255]}}],
    "texture_pages": [{"x": 0, "y": 0, "width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 0}],
    "sprites": [{"name": "spr_box", "width": 16, "height": 16, "bbox": [0, 0, 15, 15],
                 "collision_kind": 0, "frames": [0]}],
    "objects": [{"name": "obj_pball", "sprite": 0, "uses_physics": true, "shape": 0, "density": 1.0,
                 "restitution": 0, "friction": 0.2, "linear_damping": 0, "angular_damping": 0,
                 "points": [[0, 0], [8, 0]],
                 "events": )" + ballEvents + R"(},
                {"name": "obj_pground", "sprite": 0, "uses_physics": true, "shape": 1, "density": 0,
                 "points": [[-100, -8], [100, -8], [100, 8], [-100, 8]],
                 "events": )" + groundEvents + R"(}],
    "rooms": [{"name": "rm_physics", "speed": 30, "physics": true, "gravity_x": 0.0, "gravity_y": 10.0,
               "pixel_to_metre": 0.1, "instances": )" + instances + R"(}]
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
  ASSERT_TRUE(BuildGameFile(
      PhysicsGame(R"([{"type": 3, "subtype": 2, "code": "qel_Object_obj_pball_Step_2"}])", "[]",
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

}  // namespace
