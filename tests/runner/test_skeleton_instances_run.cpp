// Skeleton instances at play in the whole client: the image count and the
// box of an instance follow its skeleton's animation; it collides with
// another instance where its bounding polygon reaches; an instance copy
// carries its skeleton and a change of object starts it afresh; a mixed
// switch of animation blends the pose. Under a display: skeletons drawn at a
// time, through an instance with an attachment made from a sprite, and as
// collision shapes.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

// A 20 x 20 red region and a 20 x 20 box on the hip; "walk" carries the hip
// 30 units right over one second, "idle" holds it at 0 for two.
const char* kSkeletonJson = R"({
  "bones": [{"name": "root"}, {"name": "hip", "parent": "root"}],
  "slots": [{"name": "body", "bone": "hip", "attachment": "body"},
            {"name": "hit", "bone": "hip", "attachment": "box"}],
  "skins": {"default": {"body": {"body": {"path": "red", "width": 20, "height": 20}},
                        "hit": {"box": {"type": "boundingbox", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}}}},
  "animations": {
    "walk": {"bones": {"hip": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 30}]}}},
    "idle": {"bones": {"hip": {"translate": [{"time": 0, "x": 0}, {"time": 2, "x": 0}]}}}
  }
})";

const char* kInstancesAtlas =
    "page.png\nsize: 8, 8\nformat: RGBA8888\nfilter: Nearest, Nearest\nrepeat: none\n"
    "red\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";

std::string Event(int type, int subtype, const std::string& code) {
  return "{\"type\": " + std::to_string(type) + ", \"subtype\": " + std::to_string(subtype) + ", \"code\": \"" + code +
         "\"}";
}

// Objects in index order: the walker (0), the block (1), the copier (2), the
// mixed and plain switchers (3, 4), the instance with a gem (5), the drawer (6)
// the object the copier changes into (7) and one that changes its sprite
// while its skeleton is posed (8).
// With `indexed`, collisions are found through the spatial index.
std::string InstancesGame(bool indexed = false) {
  const std::string walker = "qel_Object_obj_skwalker_";
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_skeleton_instances", "window_width": 320,
               "window_height": 240},
    "options": {"extra_bits": {"26": )" +
         std::string(indexed ? "true" : "false") + R"(}},
    "code": )" +
         ClientCodeEntries() + R"(,
    "textures": [{"png": {"width": 8, "height": 8, "rgba": [0, 255, 0, 255]}}],
    "texture_pages": [{"x": 0, "y": 0, "width": 8, "height": 8, "target_width": 8, "target_height": 8,
                       "bound_width": 8, "bound_height": 8, "page": 0}],
    "sprites": [{"name": "spr_skwalker", "extended": true, "kind": 2, "width": 20, "height": 20,
                 "bbox": [0, 0, 19, 19], "origin": [10, 10],
                 "skeleton": {"json": )" +
         JsonQuoted(kSkeletonJson) + R"(, "atlas": )" + JsonQuoted(kInstancesAtlas) + R"(,
                              "page_png": {"width": 8, "height": 8, "rgba": [255, 0, 0, 255]}}},
                {"name": "spr_skblock", "width": 8, "height": 8, "bbox": [0, 0, 7, 7], "collision_kind": 1,
                 "frames": [0]}],
    "objects": [
      {"name": "obj_skwalker", "sprite": 0, "visible": true, "events": [)" +
         Event(0, 0, walker + "Create_0") + ", " + Event(3, 0, walker + "Step_0") + ", " +
         Event(4, 1, walker + "Collision_1") + ", " + Event(7, 7, walker + "Other_7") + R"(]},
      {"name": "obj_skblock", "sprite": 1, "visible": true},
      {"name": "obj_skcopier", "sprite": 0, "visible": true, "events": [)" +
         Event(0, 0, "qel_Object_obj_skcopier_Create_0") + ", " + Event(3, 0, "qel_Object_obj_skcopier_Step_0") +
         R"(]},
      {"name": "obj_skmixer", "sprite": 0, "visible": true, "events": [)" +
         Event(0, 0, "qel_Object_obj_skmixer_Create_0") + ", " + Event(3, 0, "qel_Object_obj_skmixer_Step_0") + ", " +
         Event(8, 75, "qel_Object_obj_skmixer_Draw_75") + R"(]},
      {"name": "obj_skplain", "sprite": 0, "visible": true, "events": [)" +
         Event(3, 0, "qel_Object_obj_skplain_Step_0") + ", " + Event(8, 75, "qel_Object_obj_skplain_Draw_75") +
         R"(]},
      {"name": "obj_skgem", "sprite": 0, "visible": false, "events": [)" +
         Event(0, 0, "qel_Object_obj_skgem_Create_0") + R"(]},
      {"name": "obj_skdrawer", "sprite": -1, "visible": true, "events": [)" +
         Event(8, 0, "qel_Object_obj_skdrawer_Draw_0") + ", " + Event(8, 75, "qel_Object_obj_skdrawer_Draw_75") +
         R"(]},
      {"name": "obj_skchanged", "sprite": 0, "visible": true},
      {"name": "obj_skswapper", "sprite": 0, "visible": true, "events": [)" +
         Event(7, 58, "qel_Object_obj_skswapper_Other_58") + R"(]}],
    "rooms": [{"name": "rm_skeleton_instances", "width": 320, "height": 240, "speed": 30, "colour": 4210752,
               "instances": [{"x": 100, "y": 100, "object": "obj_skwalker"},
                             {"x": 125, "y": 96, "object": "obj_skblock"},
                             {"x": 40, "y": 200, "object": "obj_skcopier"},
                             {"x": 160, "y": 200, "object": "obj_skmixer"},
                             {"x": 260, "y": 200, "object": "obj_skplain"},
                             {"x": 0, "y": 0, "object": "obj_skgem"},
                             {"x": 0, "y": 0, "object": "obj_skdrawer"},
                             {"x": 300, "y": 20, "object": "obj_skswapper"}]}]
  })";
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// The lines that start with `prefix`, split into words.
std::vector<std::vector<std::string>> Lines(const std::string& output, const std::string& prefix) {
  std::vector<std::vector<std::string>> found;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) == 0) found.push_back(Words(line));
  }
  return found;
}

// 45 frames of the game, headless; the exit code and everything it printed.
RunResult RunInstancesGame(bool indexed) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  if (!BuildGameFile(InstancesGame(indexed), game)) return RunResult{-1, "writer failed"};
  const std::string log = dir / "output.log";
  RunResult run = RunClient("--frames 45 -headless -noerrors -game " + Quote(game) + " -output " + Quote(log) +
                            " -debugoutput " + Quote(log + ".debug"));
  run.output += ReadFile(log) + ReadFile(log + ".debug");
  return run;
}

// The block's left edge is at 125: the polygon reaches it at frame 15 or 16,
// keeps touching it to the end of the walk, and leaves it after the wrap.
void ExpectHitsFollowThePolygon(const std::string& output) {
  const auto hits = Lines(output, "walker hit ");
  ASSERT_FALSE(hits.empty()) << output;
  const int first = std::stoi(hits[0][5]);
  EXPECT_TRUE(first == 15 || first == 16) << output;
  std::map<int, int> hitImages;
  for (const auto& w : hits) {
    const int image = std::stoi(w[5]);
    EXPECT_GE(image, 15) << output;
    EXPECT_GE(std::stoi(w[7]), 125);
    ++hitImages[image];
  }
  for (int image = 17; image < 30; ++image) EXPECT_EQ(hitImages[image], 1) << image;
}

class SkeletonInstances : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const RunResult run = RunInstancesGame(false);
    exitCode_ = run.exitCode;
    output_ = run.output;
  }
  void SetUp() override { ASSERT_EQ(exitCode_, 0) << output_; }

  static inline int exitCode_ = -1;
  static inline std::string output_;
};

TEST_F(SkeletonInstances, ImageCountAndBoxFollowTheAnimation) {
  EXPECT_NE(output_.find("walker image_number 30\n"), std::string::npos) << output_;
  // "walker step n image i bbox l t r b point hip beside"
  const auto steps = Lines(output_, "walker step ");
  ASSERT_GE(steps.size(), 40u) << output_;
  int checked = 0;
  std::string lastOfWalk;  // the step that showed frame 29
  for (const auto& w : steps) {
    ASSERT_EQ(w.size(), 13u);
    const int image = std::stoi(w[4]);
    SCOPED_TRACE(w[2] + " image " + w[4]);
    if (image == 29 && lastOfWalk.empty()) lastOfWalk = w[2];
    if (std::stoi(w[2]) < 3) continue;  // before its first drawing the skeleton has no box yet
    // The hip walks one unit a frame; its box is 20 wide around it.
    EXPECT_EQ(std::stoi(w[6]), 90 + image);
    EXPECT_EQ(std::stoi(w[7]), 90);
    EXPECT_EQ(std::stoi(w[8]), 110 + image);
    EXPECT_EQ(std::stoi(w[9]), 110);
    EXPECT_EQ(w[11], "1");  // the hip is inside the polygon
    EXPECT_EQ(w[12], "0");  // 15 units to its right is not
    ++checked;
  }
  EXPECT_GE(checked, 35);
  // The image index wraps after the walk's 30 frames, with Animation End.
  const auto ends = Lines(output_, "walker animation end ");
  ASSERT_EQ(ends.size(), 1u) << output_;
  EXPECT_EQ(ends[0][4], lastOfWalk);
}

TEST_F(SkeletonInstances, CollisionsFollowTheBoundingPolygon) { ExpectHitsFollowThePolygon(output_); }

// Through the spatial index, which learns of the box as the animation moves it.
TEST(SkeletonInstancesIndexed, CollisionsFollowTheBoundingPolygon) {
  const RunResult run = RunInstancesGame(true);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ExpectHitsFollowThePolygon(run.output);
  // A point at the walking hip finds it, wherever the walk has carried it.
  for (const auto& w : Lines(run.output, "walker step ")) {
    if (std::stoi(w[2]) < 3) continue;
    EXPECT_EQ(w[11], "1") << "step " << w[2] << " image " << w[4];
  }
}

TEST_F(SkeletonInstances, ACopyCarriesTheSkeletonAndAChangeStartsAfresh) {
  EXPECT_NE(output_.find("copy anim idle frames 60 attach gem\n"), std::string::npos) << output_;
  const size_t changed = output_.find("changed anim walk frames 30 attach body\n");
  EXPECT_NE(changed, std::string::npos) << output_;
  EXPECT_EQ(output_.find("changed anim", changed + 1), std::string::npos) << output_;  // once: it is another object now
}

TEST_F(SkeletonInstances, AMixBlendsTheSwitchOfAnimation) {
  // "mix <name> step n anim a x v": the first pose on idle.
  auto firstIdle = [](const std::string& output, const std::string& name, double* before) {
    double last = 0;
    for (const auto& w : Lines(output, "mix " + name + " ")) {
      if (w[5] == "idle" && std::stod(w[7]) != last) {
        *before = last;
        return std::stod(w[7]);
      }
      last = std::stod(w[7]);
    }
    return -1.0;
  };
  double plainBefore = 0, mixedBefore = 0;
  const double plain = firstIdle(output_, "plain", &plainBefore);
  const double mixed = firstIdle(output_, "mixed", &mixedBefore);
  EXPECT_GE(plainBefore, 8.5) << output_;
  EXPECT_GE(mixedBefore, 8.5) << output_;
  EXPECT_NEAR(plain, 0.0, 0.01) << output_;  // without a mix the hip jumps home
  EXPECT_GT(mixed, 5.0) << output_;          // with a one-second mix it has barely moved
  const auto last = Lines(output_, "mix mixed ");
  ASSERT_FALSE(last.empty());
  EXPECT_NEAR(std::stod(last.back()[7]), 0.0, 0.01) << output_;  // home once the mix is over
}

TEST_F(SkeletonInstances, ASpriteChangedWhileTheSkeletonIsPosedIsSafe) {
  // The record outlives the event that released it (ASan watches), once.
  const size_t swapped = output_.find("swapped to the block: 1\n");
  EXPECT_NE(swapped, std::string::npos) << output_;
  EXPECT_EQ(output_.find("swapped to the block", swapped + 1), std::string::npos) << output_;
}

TEST_F(SkeletonInstances, DrawingAnUnknownInstanceIsReported) {
  EXPECT_NE(output_.find("skeleton_draw_instance: could not find specified instance -7\n"), std::string::npos)
      << output_;
}

TEST(SkeletonInstancesWindow, DrawnAtATimeThroughAnInstanceAndAsShapes) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame f;
  std::string output;
  ASSERT_TRUE(ShootWindow(InstancesGame(), &f, &output));
  const uint32_t red = 0xFF0000, green = 0x00FF00, yellow = 0xFFFF00, back = 0x404040;
  // Half a second into the walk the hip is 15 units on; at 0 it is at the start.
  EXPECT_EQ(f.At(62, 60), red);
  EXPECT_EQ(f.At(42, 60), back);
  EXPECT_EQ(f.At(33, 130), red);
  EXPECT_EQ(f.At(55, 130), back);
  // Through the instance: its body slot holds the gem made from the green
  // sprite (16 x 16); drawn by the sprite alone, the red region.
  EXPECT_EQ(f.At(140, 60), green);
  EXPECT_EQ(f.At(146, 60), green);
  EXPECT_EQ(f.At(150, 60), back);
  EXPECT_EQ(f.At(140, 130), red);
  // Frame 15 of the walk: the box and polygon outlines around the hip at 255.
  bool edge = false;
  for (int x = 243; x <= 247; ++x) edge = edge || f.At(x, 60) == yellow;
  EXPECT_TRUE(edge);
  EXPECT_EQ(f.At(255, 60), back);
}

}  // namespace
