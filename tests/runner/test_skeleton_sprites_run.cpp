// Skeleton sprites in the whole client: a skeleton of three bones, two
// slots, two skins and a walk animation with rotate and translate keys and
// an event key, written by our container writer. Bone world positions and
// the bounding box at each drawn frame are checked against an independent
// computation in Python; the event arrives in its frame; the data queries
// answer; under a display the skins draw their own regions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"
#include "support/python.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

const char* kSpriteSkeletonJson = R"({
  "skeleton": {"spine": "3.6"},
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "x": 10, "y": 20, "length": 30},
    {"name": "arm", "parent": "hip", "x": 30, "rotation": 45, "scaleX": 2, "length": 15}
  ],
  "slots": [
    {"name": "body", "bone": "hip", "attachment": "body"},
    {"name": "hand", "bone": "arm", "attachment": "box"}
  ],
  "skins": {
    "default": {"body": {"body": {"path": "red", "width": 20, "height": 20}},
                "hand": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [-5, -5, 5, -5, 5, 5, -5, 5]}}},
    "blue": {"body": {"body": {"path": "blue", "width": 20, "height": 20}}}
  },
  "events": {"step": {"int": 7, "float": 0.5, "string": "left"}},
  "animations": {
    "walk": {
      "bones": {"hip": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}],
                        "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 30, "y": -15}]}},
      "events": [{"time": 0.52, "name": "step"}]
    },
    "idle": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 10}, {"time": 2, "angle": 10}]}}}
  }
})";

const char* kSpriteAtlas =
    "page.png\nsize: 16, 8\nformat: RGBA8888\nfilter: Nearest, Nearest\nrepeat: none\n"
    "red\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n"
    "blue\n  rotate: false\n  xy: 8, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";

std::string SkeletonGame(const std::string& json = kSpriteSkeletonJson) {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_skeleton", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "sprites": [{"name": "spr_walker", "extended": true, "kind": 2,
                 "skeleton": {"json": )" +
         JsonQuoted(json) + R"(, "atlas": )" + JsonQuoted(kSpriteAtlas) + R"(,
                              "page_png": {"width": 16, "height": 8,
                                           "stripes": [[255, 0, 0, 255], [0, 0, 255, 255]]}}}],
    "objects": [{"name": "obj_skel", "sprite": 0, "events": [
                   {"type": 0, "subtype": 0, "code": "qel_Object_obj_skel_Create_0"},
                   {"type": 7, "subtype": 58, "code": "qel_Object_obj_skel_Other_58"},
                   {"type": 7, "subtype": 59, "code": "qel_Object_obj_skel_Other_59"},
                   {"type": 8, "subtype": 75, "code": "qel_Object_obj_skel_Draw_75"}]},
                {"name": "obj_skel_blue", "sprite": 0, "events": [
                   {"type": 0, "subtype": 0, "code": "qel_Object_obj_skel_blue_Create_0"}]}],
    "rooms": [{"name": "rm_skeleton", "width": 320, "height": 240, "speed": 30, "colour": 4210752,
               "instances": [{"x": 100, "y": 150, "object": "obj_skel"},
                             {"x": 200, "y": 150, "object": "obj_skel_blue"}]}]
  })";
}

// Bone world positions and the box polygon of frame f, from the setup pose
// and the walk keys: each bone's affine transform composed onto its
// parent's, the root turned so that y grows downward.
std::vector<double> ExpectedBones(int frame) {
  const std::string out = RunPythonProgram(R"(
import math
f = )" + std::to_string(frame) + R"(
t = (f / 30.0) % 1.0
def local(rot, sx, sy):
    r, ry = math.radians(rot), math.radians(rot + 90)
    return [math.cos(r) * sx, math.cos(ry) * sy, math.sin(r) * sx, math.sin(ry) * sy]
def child(p, x, y, rot, sx, sy):
    la, lb, lc, ld = local(rot, sx, sy)
    pa, pb, pc, pd, px, py = p
    return [pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
            pa * x + pb * y + px, pc * x + pd * y + py]
la, lb, lc, ld = local(0, 1, 1)
root = [la, lb, -lc, -ld, 100.0, 150.0]
hip = child(root, 10 + 30 * t, 20 - 15 * t, 90 * t, 1, 1)
arm = child(hip, 30, 0, 45, 2, 1)
box = []
for vx, vy in [(-5, -5), (5, -5), (5, 5), (-5, 5)]:
    box += [vx * arm[0] + vy * arm[1] + arm[4], vx * arm[2] + vy * arm[3] + arm[5]]
xs, ys = box[0::2], box[1::2]
print(" ".join("%.4f" % v for v in [hip[4], hip[5], arm[4], arm[5]] + box + [min(xs), min(ys), max(xs), max(ys)]))
)");
  std::istringstream in(out);
  std::vector<double> values;
  double v;
  while (in >> v) values.push_back(v);
  return values;
}

// "pose f hx hy ax ay bounds 1 4 box x1 y1 .. minmax l t r b updates 1" by frame.
std::map<int, std::vector<std::string>> Poses(const std::string& output) {
  std::map<int, std::vector<std::string>> poses;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("pose ", 0) != 0) continue;
    std::istringstream words(line.substr(5));
    std::vector<std::string> w;
    std::string word;
    while (words >> word) w.push_back(word);
    poses[std::stoi(w[0])] = w;
  }
  return poses;
}

TEST(SkeletonSprites, BonesBoundsEventsAndQueriesFollowTheWalk) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SkeletonGame(), game));
  const std::string log = dir / "output.log";
  const RunResult run = RunClient("--frames 20 -headless -noerrors -game " + Quote(game) + " -output " + Quote(log) +
                                  " -debugoutput " + Quote(log + ".debug"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string out = run.output + ReadFile(log) + ReadFile(log + ".debug");
  EXPECT_NE(out.find("skeleton anim walk frames 30 duration 1.000 skin default attach body missing 0\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("WARNING: Could not find animation \"run\""), std::string::npos) << out;
  EXPECT_NE(out.find("lists walk,idle default,blue body/hip/body hand/arm/box\n"), std::string::npos) << out;
  EXPECT_NE(out.find("bone arm 15.000 45.000 2.000 hip root parent 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("track 1 idle image 3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("track 1 cleared ''\n"), std::string::npos) << out;
  EXPECT_NE(out.find("blue skin blue hand ''\n"), std::string::npos) << out;
  // The event keyed at 0.52 s is passed on the way to frame 16 (0.533 s), once.
  const size_t event = out.find("anim event step 0.000 7.000 0.500 left frame 16\n");
  EXPECT_NE(event, std::string::npos) << out;
  EXPECT_EQ(out.find("anim event", event + 1), std::string::npos) << out;

  const std::map<int, std::vector<std::string>> poses = Poses(out);
  ASSERT_GE(poses.size(), 15u) << out;
  for (const int frame : {poses.begin()->first, 7, 16, poses.rbegin()->first}) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(poses.count(frame), 1u) << out;
    const std::vector<std::string>& w = poses.at(frame);
    const std::vector<double> want = ExpectedBones(frame);
    ASSERT_EQ(want.size(), 16u);
    // hip, arm, then "bounds 1 4 box" and the eight coordinates, "minmax" and four.
    ASSERT_EQ(w.size(), 1u + 4 + 4 + 8 + 1 + 4 + 2) << out;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::stod(w[size_t(1 + i)]), want[size_t(i)], 0.01) << i;
    EXPECT_EQ(w[5] + " " + w[6] + " " + w[7] + " " + w[8], "bounds 1 4.000 box");
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(std::stod(w[size_t(9 + i)]), want[size_t(4 + i)], 0.01) << i;
    EXPECT_EQ(w[17], "minmax");
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::stod(w[size_t(18 + i)]), want[size_t(12 + i)], 0.01) << i;
    EXPECT_EQ(w[23], "1");  // the animation-update event ran
  }
}

TEST(SkeletonSprites, BadSkeletonTextsAreReportedAndDrawNothing) {
  struct Case {
    const char* what;
    std::string json;
    const char* message;
  };
  const Case cases[] = {
      {"not JSON", "{\"bones\": [", "Invalid JSON"},
      {"a slot on a missing bone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nope"}]})",
       "slot bone not found: nope"},
      {"a region missing from the atlas",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
           "skins": {"default": {"s": {"a": {"path": "green"}}}}})",
       "region not found in atlas: green"},
      {"a mesh triangle past its vertices",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
           "skins": {"default": {"s": {"m": {"type": "mesh", "path": "red", "uvs": [0, 0, 1, 0, 1, 1],
                                             "vertices": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 9]}}}}})",
       "triangle index out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string game = dir / "game.win";
    ASSERT_TRUE(BuildGameFile(SkeletonGame(c.json), game));
    const std::string log = dir / "output.log";
    const RunResult run = RunClient("--frames 2 -headless -noerrors -game " + Quote(game) + " -output " + Quote(log) +
                                    " -debugoutput " + Quote(log + ".debug"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string out = run.output + ReadFile(log) + ReadFile(log + ".debug");
    EXPECT_NE(out.find("Skeleton sprite spr_walker does not read"), std::string::npos) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // Without a skeleton the builtins on self give their failure results.
    EXPECT_NE(run.output.find("skeleton anim  frames 0"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("runtime error:"), std::string::npos) << run.output;  // UBSan
  }
}

TEST(SkeletonSpritesWindow, EachSkinDrawsItsOwnRegion) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame f;
  std::string output;
  ASSERT_TRUE(ShootWindow(SkeletonGame(), &f, &output));
  ASSERT_EQ(f.image.width, 320);
  const std::map<int, std::vector<std::string>> poses = Poses(output);
  ASSERT_FALSE(poses.empty()) << output;
  const std::vector<std::string>& last = poses.rbegin()->second;
  const int hipX = int(std::lround(std::stod(last[1]))), hipY = int(std::lround(std::stod(last[2])));
  EXPECT_EQ(f.At(hipX, hipY), 0xFF0000u);        // the default skin's red region
  EXPECT_EQ(f.At(hipX + 100, hipY), 0x0000FFu);  // the other instance shows the blue skin
  EXPECT_EQ(f.At(hipX, hipY + 40), 0x404040u);   // nothing below
}

}  // namespace
