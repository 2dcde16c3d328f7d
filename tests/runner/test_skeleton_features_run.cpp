// The skeleton format's finer features in the whole client: a game of our
// container writer draws one skeleton sprite for each (a bone that takes on
// only its parent's position, keys with a curve for each value, a transform
// constraint in local relative form, a one-bone IK that stretches, a
// clipping polygon over a region, with a point attachment beside it, a mesh
// linked to another that follows its deform keys), and the vertices the
// recording device received are checked against poses worked out by hand;
// an animation mixed out raises its keyed event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"

namespace {

using namespace testing_support;

const char* kAtlas =
    "page.png\nsize: 8, 8\nformat: RGBA8888\nred\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n"
    "half\n  rotate: false\n  xy: 4, 0\n  size: 4, 8\n";

// The parent turned 90 and twice as long; the child at x 10 on it (20 up)
// keeps only that position, so its 4 x 2 region stays square to the screen.
const char* kInheritJson = R"({"bones": [{"name": "root"}, {"name": "p", "parent": "root", "rotation": 90, "scaleX": 2},
    {"name": "c", "parent": "p", "x": 10, "transform": "onlyTranslation"}],
  "slots": [{"name": "s", "bone": "c", "attachment": "red"}],
  "skins": {"default": {"s": {"red": {"width": 4, "height": 2}}}},
  "animations": {"still": {"bones": {"c": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}}}})";

// The newer format: x eases in along its own curve, y runs straight.
const char* kCurvesJson = R"({"skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
  "slots": [{"name": "s", "bone": "b", "attachment": "red"}],
  "skins": [{"name": "default", "attachments": {"s": {"red": {"width": 2, "height": 2}}}}],
  "animations": {"go": {"bones": {"b": {"translate": [
    {"x": 0, "y": 0, "curve": [0.3333333, 0, 0.6666667, 0, 0.3333333, 20, 0.6666667, 40]}, {"time": 1, "x": 30, "y": 60}]}}}}})";

// b (at (1, 2) turned 10, scale x 1.5, on p turned 90) moved by the target's
// local values (10, 5), turned 30 + 5 and scale x 2.
const char* kTransformJson = R"({"bones": [{"name": "root"}, {"name": "p", "parent": "root", "rotation": 90},
    {"name": "t", "parent": "root", "x": 10, "y": 5, "rotation": 30, "scaleX": 2},
    {"name": "b", "parent": "p", "x": 1, "y": 2, "rotation": 10, "scaleX": 1.5}],
  "slots": [{"name": "s", "bone": "b", "attachment": "red"}],
  "transform": [{"name": "f", "bones": ["b"], "target": "t", "rotation": 5, "local": true, "relative": true}],
  "skins": {"default": {"s": {"red": {"width": 2, "height": 2}}}},
  "animations": {"still": {"bones": {"t": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}}}})";

// A bone of 10 reaching for a target 20 away stretches to twice its length.
const char* kIkJson = R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 10},
    {"name": "t", "parent": "root", "x": 20}],
  "slots": [{"name": "s", "bone": "arm", "attachment": "red"}],
  "ik": [{"name": "k", "bones": ["arm"], "target": "t", "stretch": true}],
  "skins": {"default": {"s": {"red": {"x": 5, "width": 10, "height": 2}}}},
  "animations": {"still": {"bones": {"t": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}}}})";

// Two bones of 10 reaching for a target 15 away with compress set bend to
// it (compressing is for one bone); a 10 x 2 region on the middle of the lower.
const char* kIkTwoJson = R"({"bones": [{"name": "root"}, {"name": "upper", "parent": "root", "length": 10},
    {"name": "lower", "parent": "upper", "x": 10, "length": 10}, {"name": "t", "parent": "root", "x": 15}],
  "slots": [{"name": "s", "bone": "lower", "attachment": "red"}],
  "ik": [{"name": "k", "bones": ["upper", "lower"], "target": "t", "compress": true}],
  "skins": {"default": {"s": {"red": {"x": 5, "width": 10, "height": 2}}}},
  "animations": {"still": {"bones": {"t": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}}}})";

// A 20 x 20 region cut to the triangle (0, 0), (20, 0), (0, 20); the slot
// after the clip's end slot is drawn whole; the point is not drawn.
const char* kClipJson = R"({"bones": [{"name": "root"}],
  "slots": [{"name": "mask", "bone": "root", "attachment": "clip"}, {"name": "pic", "bone": "root", "attachment": "red"},
            {"name": "after", "bone": "root", "attachment": "small"}, {"name": "tip", "bone": "root", "attachment": "spot"}],
  "skins": {"default": {"mask": {"clip": {"type": "clipping", "end": "pic", "vertexCount": 3, "vertices": [0, 0, 20, 0, 0, 20]}},
                        "pic": {"red": {"x": 10, "y": 10, "width": 20, "height": 20}},
                        "after": {"small": {"path": "red", "x": -30, "width": 4, "height": 4}},
                        "tip": {"spot": {"type": "point", "x": 3, "rotation": 45}}}},
  "animations": {"still": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}}}})";

// A 10 x 10 square mesh, keyed to move its corner (10, 10) by (4, 6), drawn
// through a mesh linked to it on the right half of the page.
const char* kLinkedJson = R"({"bones": [{"name": "root"}],
  "slots": [{"name": "s", "bone": "root", "attachment": "copy"}],
  "skins": {"default": {"s": {
    "m": {"type": "mesh", "path": "red", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
          "vertices": [0, 0, 10, 0, 10, 10, 0, 10]},
    "copy": {"type": "linkedmesh", "parent": "m", "path": "half"}}}},
  "animations": {"bend": {"deform": {"default": {"s": {"m": [
    {"time": 0, "offset": 4, "vertices": [4, 6]}, {"time": 1, "offset": 4, "vertices": [4, 6]}]}}}}}})";

// "a" keys "step" at half a second; "b" has no events.
const char* kMixoutJson = R"({"bones": [{"name": "root"}], "events": {"step": {}},
  "animations": {"a": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 0}]}},
                       "events": [{"time": 0.5, "name": "step"}]},
                 "b": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}}}})";

std::string Sprite(const char* name, const char* json) {
  return std::string(R"({"name": ")") + name + R"(", "extended": true, "kind": 2, "skeleton": {"json": )" + json +
         R"(, "atlas": )" + JsonQuoted(kAtlas) +
         R"(, "page_png": {"width": 8, "height": 8, "rgba": [255, 0, 0, 255]}}})";
}

std::string Object(const std::string& name, int sprite,
                   const std::vector<std::pair<std::string, std::string>>& events) {
  std::string out = R"({"name": ")" + name + R"(", "sprite": )" + std::to_string(sprite) + R"(, "events": [)";
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& [typeAndSubtype, unit] = events[i];
    out += (i ? ", " : "") + std::string(R"({)") + typeAndSubtype + R"(, "code": "qel_Object_)" + name + "_" + unit +
           R"("})";
  }
  return out + "]}";
}

std::string FeatureGame() {
  const std::pair<std::string, std::string> create{R"("type": 0, "subtype": 0)", "Create_0"};
  const std::pair<std::string, std::string> draw{R"("type": 8, "subtype": 0)", "Draw_0"};
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_skeleton_features", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "sprites": [)" +
         Sprite("spr_inherit", kInheritJson) + ", " + Sprite("spr_curves", kCurvesJson) + ", " +
         Sprite("spr_transform", kTransformJson) + ", " + Sprite("spr_ik", kIkJson) + ", " +
         Sprite("spr_clip", kClipJson) + ", " + Sprite("spr_mixout", kMixoutJson) + ", " +
         Sprite("spr_linked", kLinkedJson) + ", " + Sprite("spr_ik_two", kIkTwoJson) + R"(],
    "objects": [)" +
         Object("obj_skf_inherit", 0, {create, draw}) + ", " + Object("obj_skf_curves", 1, {create, draw}) + ", " +
         Object("obj_skf_transform", 2, {create, draw}) + ", " + Object("obj_skf_ik", 3, {create, draw}) + ", " +
         Object("obj_skf_clip", 4, {create, draw}) + ", " +
         Object("obj_skf_mixout", 5,
                {create, {R"("type": 3, "subtype": 0)", "Step_0"}, {R"("type": 7, "subtype": 59)", "Other_59"}}) +
         ", " + Object("obj_skf_linked", 6, {create, draw}) + ", " + Object("obj_skf_ik_two", 7, {create, draw}) +
         R"(],
    "rooms": [{"name": "rm_features", "width": 320, "height": 240, "speed": 30,
               "instances": [{"x": 60, "y": 60, "object": "obj_skf_inherit"}, {"x": 160, "y": 60, "object": "obj_skf_curves"},
                             {"x": 60, "y": 160, "object": "obj_skf_transform"}, {"x": 160, "y": 160, "object": "obj_skf_ik"},
                             {"x": 250, "y": 150, "object": "obj_skf_clip"}, {"x": 250, "y": 60, "object": "obj_skf_mixout"},
                             {"x": 110, "y": 110, "object": "obj_skf_linked"},
                             {"x": 200, "y": 110, "object": "obj_skf_ik_two"}]}]
  })";
}

struct Vertex {
  float x, y, u, v;
};

// The first frame's "vertex LABEL x y colour u v" lines by label.
std::map<std::string, std::vector<Vertex>> Vertices(const std::string& output) {
  std::map<std::string, std::vector<Vertex>> out;
  std::map<std::string, bool> done;
  std::istringstream lines(output);
  std::string line, label;
  while (std::getline(lines, line)) {
    if (line.rfind("vertex ", 0) != 0) {
      // A label's lines end at the first line that is not one of them.
      if (!label.empty()) done[label] = true;
      label.clear();
      continue;
    }
    std::istringstream words(line.substr(7));
    Vertex v{};
    std::string colour;
    words >> label >> v.x >> v.y >> colour >> v.u >> v.v;
    if (!done[label]) out[label].push_back(v);
  }
  return out;
}

struct Box {
  float left, top, right, bottom;
};

Box BoxOf(const std::vector<Vertex>& v) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vertex& p : v) {
    b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
    b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
  }
  return b;
}

void ExpectBox(const std::vector<Vertex>& v, Box want, float tolerance = 1e-3f) {
  const Box got = BoxOf(v);
  EXPECT_NEAR(got.left, want.left, tolerance);
  EXPECT_NEAR(got.top, want.top, tolerance);
  EXPECT_NEAR(got.right, want.right, tolerance);
  EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

TEST(SkeletonFeatures, EachFeatureDrawsItsHandWorkedPose) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(FeatureGame(), game));
  const RunResult run = RunClient("--frames 30 -headless -noerrors -game " + Quote(game));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("runtime error:"), std::string::npos) << run.output;  // UBSan
  const auto vertices = Vertices(run.output);
  // Screen positions are the instance's plus the skeleton's, y turned down.
  {
    SCOPED_TRACE("inherit");
    // c at (60, 60 - 20); corners +-2, +-1 (a parent's turn would stand it
    // on end: 59..61 across, 32..48 down).
    ASSERT_EQ(vertices.count("inherit"), 1u) << run.output;
    EXPECT_EQ(vertices.at("inherit").size(), 6u);
    ExpectBox(vertices.at("inherit"), {58, 39, 62, 41});
  }
  {
    SCOPED_TRACE("curves");
    // Half a second in: x = 0.125 x 30 = 3.75 (its control values 0),
    // y = 0.375 x 20 + 0.375 x 40 + 0.125 x 60 = 30; a 2 x 2 region there.
    ASSERT_EQ(vertices.count("curves"), 1u) << run.output;
    ExpectBox(vertices.at("curves"), {162.75f, 29, 164.75f, 31});
  }
  {
    SCOPED_TRACE("transform");
    // b at (1 + 10, 2 + 5) in p's frame, turned 90 more: (-7, 11), so
    // (53, 149); turned 135 with scale x 3: the region's half axes
    // (-2.1213, 2.1213) and (-0.7071, -0.7071) reach 2.8284 each way.
    ASSERT_EQ(vertices.count("transform"), 1u) << run.output;
    ExpectBox(vertices.at("transform"), {53 - 2.8284f, 149 - 2.8284f, 53 + 2.8284f, 149 + 2.8284f});
  }
  {
    SCOPED_TRACE("ik");
    // Stretched twice: the region at 5 along the bone is at 10, 20 long.
    ASSERT_EQ(vertices.count("ik"), 1u) << run.output;
    ExpectBox(vertices.at("ik"), {160, 159, 180, 161});
  }
  {
    SCOPED_TRACE("ik two");
    // The elbow 10 from both ends, bent the positive way (the target on the
    // upper bone's left): at (7.5, -6.6144) in the skeleton, the lower bone
    // along (0.75, 0.66144), unscaled. Its region's middle is at (11.25,
    // -3.3072), y down (211.25, 113.3072); its half axes (3.75, 3.3072) and
    // (0.66144, 0.75) reach 4.41144 across and 4.0572 down.
    ASSERT_EQ(vertices.count("ik_two"), 1u) << run.output;
    ExpectBox(vertices.at("ik_two"),
              {211.25f - 4.41144f, 113.3072f - 4.0572f, 211.25f + 4.41144f, 113.3072f + 4.0572f});
  }
  {
    SCOPED_TRACE("clip");
    ASSERT_EQ(vertices.count("clip"), 1u) << run.output;
    std::vector<Vertex> clipped, after;
    for (const Vertex& v : vertices.at("clip")) (v.x < 240 ? after : clipped).push_back(v);
    // The slot past the end is whole: six corners around (250 - 30, 150).
    EXPECT_EQ(after.size(), 6u);
    ExpectBox(after, {218, 148, 222, 152});
    // The region is cut to the triangle (250, 150), (270, 150), (250, 130):
    // its pieces cover 200 square pixels and lie inside it.
    ASSERT_EQ(clipped.size() % 3, 0u);
    ASSERT_FALSE(clipped.empty());
    float area = 0;
    for (size_t i = 0; i < clipped.size(); i += 3) {
      const Vertex &a = clipped[i], &b = clipped[i + 1], &c = clipped[i + 2];
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    EXPECT_NEAR(area, 200, 0.05);
    for (const Vertex& v : clipped) EXPECT_LE((v.x - 250) + (150 - v.y), 20.001f) << v.x << ", " << v.y;
    ExpectBox(clipped, {250, 130, 270, 150});
    EXPECT_NE(run.output.find("point slot holds spot\n"), std::string::npos) << run.output;
  }
  {
    SCOPED_TRACE("linked");
    // The square's corners at (110, 110) y down, the keyed one moved to
    // (124, 94); each with its place on the right half of the page.
    ASSERT_EQ(vertices.count("linked"), 1u) << run.output;
    const std::vector<Vertex>& drawn = vertices.at("linked");
    ASSERT_EQ(drawn.size(), 6u);
    const Vertex corners[] = {{110, 110, 0.5f, 0}, {120, 110, 1, 0}, {124, 94, 1, 1}, {110, 100, 0.5f, 1}};
    const int triangles[] = {0, 1, 2, 2, 3, 0};
    for (size_t i = 0; i < 6; ++i) {
      const Vertex& want = corners[triangles[i]];
      EXPECT_NEAR(drawn[i].x, want.x, 1e-3) << i;
      EXPECT_NEAR(drawn[i].y, want.y, 1e-3) << i;
      EXPECT_NEAR(drawn[i].u, want.u, 1e-4) << i;
      EXPECT_NEAR(drawn[i].v, want.v, 1e-4) << i;
    }
  }
  // "a" was mixed out at frame 5 of it; its key half a second in is still
  // heard, on track 0, ten frames into "b".
  const size_t switched = run.output.find("switched to b\n");
  ASSERT_NE(switched, std::string::npos) << run.output;
  const size_t heard = run.output.find("heard step on track 0 at frame ");
  ASSERT_NE(heard, std::string::npos) << run.output;
  EXPECT_GT(heard, switched);
  const int frame = std::stoi(run.output.substr(heard + std::string("heard step on track 0 at frame ").size()));
  EXPECT_GE(frame, 9);
  EXPECT_LE(frame, 11);
}

}  // namespace
