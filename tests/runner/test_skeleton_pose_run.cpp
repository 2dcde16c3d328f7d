// Skeleton posing in the whole client: an arm of two bones whose hand an IK
// constraint keeps on a target bone, which a translate key moves along a
// bezier curve; the bone positions the skeleton builtins read each frame are
// checked against an independent computation in Python. Under a display, a
// weighted mesh draws where its bones hold it and a draw-order key decides
// which of two overlapping regions shows.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"
#include "support/python.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

// Given as a JSON value; the container writer writes it out as text.
const char* kArmJson = R"({
  "bones": [{"name": "root"},
            {"name": "upper", "parent": "root", "x": 5, "y": -3, "length": 50},
            {"name": "lower", "parent": "upper", "x": 50, "rotation": 20, "length": 40},
            {"name": "hand", "parent": "lower", "x": 40},
            {"name": "target", "parent": "root"}],
  "slots": [{"name": "body", "bone": "upper", "attachment": "body"}],
  "ik": [{"name": "reach", "bones": ["upper", "lower"], "target": "target", "bendPositive": true}],
  "skins": {"default": {"body": {"body": {"path": "red", "width": 20, "height": 20}}}},
  "animations": {"wave": {"bones": {"target": {"translate": [
    {"time": 0, "x": 60, "y": 30, "curve": [0.3, 0, 0.7, 1]}, {"time": 1, "x": 20, "y": 70}]}}}}
})";

std::string ArmGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_skeleton_pose", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "sprites": [{"name": "spr_arm", "extended": true, "kind": 2,
                 "skeleton": {"json": )" +
         kArmJson + R"(,
                              "atlas": "page.png\nsize: 8, 8\nformat: RGBA8888\nred\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n",
                              "page_png": {"width": 8, "height": 8, "rgba": [255, 0, 0, 255]}}}],
    "objects": [{"name": "obj_arm", "sprite": 0, "events": [{"type": 8, "subtype": 75, "code": "qel_Object_obj_arm_Draw_75"}]}],
    "rooms": [{"name": "rm_arm", "width": 320, "height": 240, "speed": 30,
               "instances": [{"x": 100, "y": 150, "object": "obj_arm"}]}]
  })";
}

// Hand, target and elbow on the screen at frame f: the target's key value
// eased along the curve (x of the cubic found by halving), the elbow where
// the circles around the shoulder (50) and the target (40) meet, on the side
// that has the target to the upper bone's left; y grows downward.
std::vector<double> Expected(int frame) {
  return RunPythonNumbers(R"(
import math
t = ()" + std::to_string(frame) +
                          R"( / 30.0) % 1.0
def cubic(s, c1, c2):
    return 3 * (1 - s) ** 2 * s * c1 + 3 * (1 - s) * s * s * c2 + s ** 3
lo, hi = 0.0, 1.0
for _ in range(60):
    mid = (lo + hi) / 2
    if cubic(mid, 0.3, 0.7) < t: lo = mid
    else: hi = mid
p = cubic(lo, 0, 1)
tx, ty = 60 + (20 - 60) * p, 30 + (70 - 30) * p
sx, sy = 5.0, -3.0
d = math.hypot(tx - sx, ty - sy)
a = (50 ** 2 - 40 ** 2 + d * d) / (2 * d)
h = math.sqrt(50 ** 2 - a * a)
mx, my = sx + a * (tx - sx) / d, sy + a * (ty - sy) / d
for ex, ey in [(mx + h * (ty - sy) / d, my - h * (tx - sx) / d), (mx - h * (ty - sy) / d, my + h * (tx - sx) / d)]:
    if (ex - sx) * (ty - sy) - (ey - sy) * (tx - sx) > 0:
        elbow = (ex, ey)
screen = lambda x, y: (100 + x, 150 - y)
print(*screen(tx, ty), *screen(tx, ty), *screen(*elbow))
)");
}

TEST(SkeletonPose, TheHandFollowsACurvedTargetThroughIk) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(ArmGame(), game));
  const RunResult run = RunClient("--frames 20 -headless -noerrors -game " + Quote(game));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("runtime error:"), std::string::npos) << run.output;  // UBSan
  std::map<int, std::vector<double>> poses;
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("arm ", 0) != 0) continue;
    std::istringstream words(line.substr(4));
    int frame;
    words >> frame;
    std::vector<double>& values = poses[frame];
    double v;
    while (words >> v) values.push_back(v);
  }
  ASSERT_GE(poses.size(), 15u) << run.output;
  for (const int frame : {poses.begin()->first, 4, 11, poses.rbegin()->first}) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(poses.count(frame), 1u) << run.output;
    const std::vector<double>& got = poses.at(frame);
    const std::vector<double> want = Expected(frame);
    ASSERT_EQ(want.size(), 6u);
    ASSERT_EQ(got.size(), 6u) << run.output;
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 0.01) << i;
  }
}

// A quad whose left edge is held by one bone and its right edge by another,
// which the animation lifts by 40; a blue and a red square overlapping, the
// red one (drawn last in the setup order) keyed under the blue one.
const char* kMeshJson = R"({
  "bones": [{"name": "root"}, {"name": "l", "parent": "root"}, {"name": "r", "parent": "root", "x": 60}],
  "slots": [{"name": "under", "bone": "root", "attachment": "blue"}, {"name": "over", "bone": "root", "attachment": "red"},
            {"name": "band", "bone": "root", "attachment": "band"}],
  "skins": {"default": {
    "under": {"blue": {"x": -50, "width": 40, "height": 40}},
    "over": {"red": {"x": -30, "width": 40, "height": 40}},
    "band": {"band": {"type": "mesh", "path": "red", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
                      "vertices": [1, 1, 0, -10, 1,  1, 2, 0, -10, 1,  1, 2, 0, 10, 1,  1, 1, 0, 10, 1]}}}},
  "animations": {"pose": {"bones": {"r": {"translate": [{"time": 0, "x": 0, "y": 40}, {"time": 1, "x": 0, "y": 40}]}},
                          "drawOrder": [{"time": 0, "offsets": [{"slot": "over", "offset": -1}]}]}}
})";

TEST(SkeletonSpritesWindow, WeightedMeshesAndDrawOrderKeysShow) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  const std::string game = R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_skeleton_mesh", "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() +
                           R"(,
    "sprites": [{"name": "spr_mesh", "extended": true, "kind": 2,
                 "skeleton": {"json": )" +
                           kMeshJson + R"(,
                              "atlas": "page.png\nsize: 16, 8\nformat: RGBA8888\nred\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\nblue\n  rotate: false\n  xy: 8, 0\n  size: 8, 8\n",
                              "page_png": {"width": 16, "height": 8, "stripes": [[255, 0, 0, 255], [0, 0, 255, 255]]}}}],
    "objects": [{"name": "obj_mesh", "sprite": 0, "events": [{"type": 8, "subtype": 75, "code": "qel_Object_obj_mesh_Draw_75"}]}],
    "rooms": [{"name": "rm_mesh", "width": 320, "height": 240, "speed": 30, "colour": 4210752,
               "instances": [{"x": 150, "y": 150, "object": "obj_mesh"}]}]
  })";
  WindowFrame f;
  std::string output;
  ASSERT_TRUE(ShootWindow(game, &f, &output));
  // The band rises from (150, 150) to (210, 110), 20 high (y grows downward).
  EXPECT_EQ(f.At(180, 130), 0xFF0000u);
  EXPECT_EQ(f.At(205, 114), 0xFF0000u);
  EXPECT_EQ(f.At(205, 150), 0x404040u);  // where an unweighted band would be
  EXPECT_EQ(f.At(155, 125), 0x404040u);
  // The overlap of the two squares shows blue: the key put red under it.
  EXPECT_EQ(f.At(110, 150), 0x0000FFu);
  EXPECT_EQ(f.At(95, 150), 0x0000FFu);
  EXPECT_EQ(f.At(130, 150), 0xFF0000u);
}

// A 40 x 40 square mesh on the whole red and green page, keyed to move its
// corner (40, 40) by (16, 24), drawn through a mesh linked to it on the
// page's green half, which follows its keys.
const char* kLinkedMeshJson = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "s", "bone": "root", "attachment": "copy"}],
  "skins": {"default": {"s": {
    "m": {"type": "mesh", "path": "page", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
          "vertices": [0, 0, 40, 0, 40, 40, 0, 40]},
    "copy": {"type": "linkedmesh", "parent": "m", "path": "green"}}}},
  "animations": {"bend": {"deform": {"default": {"s": {"m": [
    {"time": 0, "offset": 4, "vertices": [16, 24]}, {"time": 1, "offset": 4, "vertices": [16, 24]}]}}}}}
})";

TEST(SkeletonSpritesWindow, ALinkedMeshDrawsItsParentsShapeOnItsOwnRegion) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  const std::string game = R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_skeleton_linked", "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() +
                           R"(,
    "sprites": [{"name": "spr_linked", "extended": true, "kind": 2,
                 "skeleton": {"json": )" +
                           kLinkedMeshJson + R"(,
                              "atlas": "page.png\nsize: 16, 8\nformat: RGBA8888\npage\n  rotate: false\n  xy: 0, 0\n  size: 16, 8\ngreen\n  rotate: false\n  xy: 8, 0\n  size: 8, 8\n",
                              "page_png": {"width": 16, "height": 8, "stripes": [[255, 0, 0, 255], [0, 255, 0, 255]]}}}],
    "objects": [{"name": "obj_mesh", "sprite": 0, "events": [{"type": 8, "subtype": 75, "code": "qel_Object_obj_mesh_Draw_75"}]}],
    "rooms": [{"name": "rm_linked", "width": 320, "height": 240, "speed": 30, "colour": 4210752,
               "instances": [{"x": 100, "y": 150, "object": "obj_mesh"}]}]
  })";
  WindowFrame f;
  std::string output;
  ASSERT_TRUE(ShootWindow(game, &f, &output));
  // The square from (100, 110) to (140, 150), y down, all green: the parent's
  // own coordinates would show its left half red.
  EXPECT_EQ(f.At(105, 130), 0x00FF00u);
  EXPECT_EQ(f.At(135, 145), 0x00FF00u);
  // The keyed corner at (156, 86): (145, 120) lies in the triangle it pulls
  // out past the square's side.
  EXPECT_EQ(f.At(145, 120), 0x00FF00u);
  EXPECT_EQ(f.At(160, 130), 0x404040u);
  EXPECT_EQ(f.At(95, 130), 0x404040u);
}

}  // namespace
