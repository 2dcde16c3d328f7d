// The skeleton runtime's posing features against independent computations
// in Python: bezier and stepped keys, shear, weighted and deformed meshes,
// draw-order keys, IK and transform constraints in their order, and mixing
// from a track that is itself still mixing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "skeleton/skeleton_model.h"
#include "support/python.h"

namespace {

using testing_support::RunPythonNumbers;
using testing_support::RunPythonProgram;

const char* kAtlas = "page.png\nsize: 16, 8\nformat: RGBA8888\nred\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n";

class SkeletonPosing : public testing::Test {
 protected:
  void Load(const std::string& json) {
    std::string error;
    ASSERT_TRUE(skel::Atlas_Read(kAtlas, atlas, &error)) << error;
    data = skel::SkeletonJson_Read(json, atlas, &error);
    ASSERT_NE(data, nullptr) << error;
    skeleton = std::make_unique<skel::Skeleton>(*data);
  }
  // The skeleton posed by one animation at a time, y up.
  void PoseAt(const char* animation, float time) {
    skeleton->SetBonesToSetupPose();
    skeleton->SetSlotsToSetupPose();
    skel::Animation_Apply(*data->FindAnimation(animation), *skeleton, time, false, 1);
    skeleton->UpdateWorldTransform(false);
  }
  const skel::Bone& BoneNamed(const char* name) const { return skeleton->bones[size_t(data->FindBone(name))]; }
  std::vector<float> SlotVertices(const char* slot) const {
    std::vector<float> out;
    skel::Slot_WorldVertices(*skeleton, skeleton->slots[size_t(data->FindSlot(slot))], out);
    return out;
  }

  skel::Atlas atlas;
  std::unique_ptr<skel::SkeletonData> data;
  std::unique_ptr<skel::Skeleton> skeleton;
};

// The bone's matrices composed in Python, shared by the oracles below: a
// bone's x axis turns by rotation + shearX, its y axis by rotation + 90 + shearY.
const char* kPythonBones = R"(
import math
def local(rot, sx=1, sy=1, shx=0, shy=0):
    r, ry = math.radians(rot + shx), math.radians(rot + 90 + shy)
    return [math.cos(r) * sx, math.cos(ry) * sy, math.sin(r) * sx, math.sin(ry) * sy]
def child(p, x, y, rot, sx=1, sy=1, shx=0, shy=0):
    la, lb, lc, ld = local(rot, sx, sy, shx, shy)
    pa, pb, pc, pd, px, py = p
    return [pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
            pa * x + pb * y + px, pc * x + pd * y + py]
def point(b, x, y):
    return (b[0] * x + b[1] * y + b[4], b[2] * x + b[3] * y + b[5])
ROOT = [1, 0, 0, 1, 0, 0]
# A cubic easing curve's y at x = p: the cubic x(s) = p solved by Cardano's formula.
import cmath
def ease(c1, d1, c2, d2, p):
    A, B, C, D = 3 * c1 - 3 * c2 + 1, 3 * c2 - 6 * c1, 3 * c1, -p
    if abs(A) < 1e-12:
        roots = [(-C + cmath.sqrt(C * C - 4 * B * D)) / (2 * B), (-C - cmath.sqrt(C * C - 4 * B * D)) / (2 * B)] if abs(B) > 1e-12 else [-D / C]
    else:
        b, c, d = B / A, C / A, D / A
        q, r = (3 * c - b * b) / 9, (9 * b * c - 27 * d - 2 * b ** 3) / 54
        disc = cmath.sqrt(q ** 3 + r * r)
        s1, s2 = (r + disc) ** (1 / 3), 0
        s2 = -q / s1 if abs(s1) > 1e-15 else (r - disc) ** (1 / 3)
        w = complex(-0.5, math.sqrt(3) / 2)
        roots = [s1 * w ** k + s2 * w ** (-k) - b / 3 for k in range(3)]
    s = [z.real for z in roots if abs(z.imag) < 1e-6 and -1e-6 <= z.real <= 1 + 1e-6][0]
    return 3 * (1 - s) ** 2 * s * d1 + 3 * (1 - s) * s * s * d2 + s ** 3
)";

// --- Curves and shear -----------------------------------------------------------------

TEST_F(SkeletonPosing, BezierAndSteppedKeysFollowTheirCurves) {
  Load(R"({
    "bones": [{"name": "root"}, {"name": "b", "parent": "root", "rotation": 5}],
    "animations": {"move": {"bones": {"b": {
      "rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0.1, 0.25, 1]}, {"time": 2, "angle": 90}],
      "translate": [{"time": 0, "x": 1, "y": 2, "curve": "stepped"}, {"time": 1, "x": 10, "y": 20}],
      "scale": [{"time": 0, "x": 1, "y": 1, "curve": 0.9, "c2": 0.05, "c3": 0.6, "c4": 1.4}, {"time": 2, "x": 3, "y": 2}]
    }}}}
  })");
  const std::vector<float> times = {0.1f, 0.5f, 0.95f, 1.3f, 1.9f};
  std::string program = std::string(kPythonBones) +
                        "for t in [0.1, 0.5, 0.95, 1.3, 1.9]:\n"
                        "    r = 5 + 90 * ease(0.25, 0.1, 0.25, 1, t / 2)\n"
                        "    k = ease(0.9, 0.05, 0.6, 1.4, t / 2)\n"
                        "    print(r, 1 + 2 * k, 1 + k)\n";
  const std::vector<double> want = RunPythonNumbers(program);
  ASSERT_EQ(want.size(), 3 * times.size());
  for (size_t i = 0; i < times.size(); ++i) {
    SCOPED_TRACE(times[i]);
    PoseAt("move", times[i]);
    const skel::Bone& b = BoneNamed("b");
    EXPECT_NEAR(b.rotation, want[3 * i], 1e-3);
    EXPECT_NEAR(b.scaleX, want[3 * i + 1], 1e-4);
    EXPECT_NEAR(b.scaleY, want[3 * i + 2], 1e-4);
    // Stepped: the first key's value holds until the next key's time.
    EXPECT_FLOAT_EQ(b.x, times[i] < 1 ? 1.0f : 10.0f);
    EXPECT_FLOAT_EQ(b.y, times[i] < 1 ? 2.0f : 20.0f);
  }
}

TEST_F(SkeletonPosing, ShearTurnsEachAxisOfTheBone) {
  Load(R"({
    "bones": [{"name": "root"},
              {"name": "a", "parent": "root", "x": 3, "y": 4, "rotation": 30, "scaleX": 2, "shearX": 10, "shearY": -20},
              {"name": "b", "parent": "a", "x": 10, "y": 5, "rotation": -15, "scaleY": 0.5, "shearY": 35}],
    "animations": {"lean": {"bones": {"a": {"shear": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 20, "y": 40}]}}}}
  })");
  PoseAt("lean", 0.25f);
  const std::string program = std::string(kPythonBones) +
                              "a = child(ROOT, 3, 4, 30, 2, 1, 10 + 5, -20 + 10)\n"
                              "b = child(a, 10, 5, -15, 1, 0.5, 0, 35)\n"
                              "print(*a, *b)\n";
  const std::vector<double> want = RunPythonNumbers(program);
  ASSERT_EQ(want.size(), 12u);
  const skel::Bone* bones[] = {&BoneNamed("a"), &BoneNamed("b")};
  for (size_t i = 0; i < 2; ++i) {
    const skel::Bone& b = *bones[i];
    const float got[6] = {b.a, b.b, b.c, b.d, b.worldX, b.worldY};
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[6 * i + k], 1e-4) << i << " " << k;
  }
}

// --- Meshes -----------------------------------------------------------------------------

// A weighted mesh of three vertices over two bones (the last one on both),
// a weighted bounding box, and a plain mesh whose vertices a deform key moves.
const char* kMeshes = R"({
  "bones": [{"name": "root"}, {"name": "up", "parent": "root", "x": 10, "rotation": 90},
            {"name": "side", "parent": "up", "x": 20, "rotation": -45, "scaleX": 1.5}],
  "slots": [{"name": "skin", "bone": "root", "attachment": "m"}, {"name": "flat", "bone": "side", "attachment": "p"},
            {"name": "hit", "bone": "root", "attachment": "box"}],
  "skins": {"default": {
    "skin": {"m": {"type": "mesh", "path": "red", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                   "vertices": [1, 1, 2, 3, 1,  1, 2, -4, 1, 1,  2, 1, 5, 5, 0.25, 2, -2, 0, 0.75]}},
    "flat": {"p": {"type": "mesh", "path": "red", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                   "vertices": [0, 0, 8, 0, 8, 8]}},
    "hit": {"box": {"type": "boundingbox", "vertexCount": 3,
                    "vertices": [1, 1, 0, 0, 1,  1, 2, 6, 0, 1,  2, 1, 0, 6, 0.5, 2, 0, 6, 0.5]}}
  }},
  "animations": {
    "bend": {"bones": {"up": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 30}]}}},
    "wave": {"deform": {"default": {
      "flat": {"p": [{"time": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 1, "offset": 2, "vertices": [1, 2, -3, 4]},
                     {"time": 2, "offset": 1, "vertices": [7]}]},
      "skin": {"m": [{"time": 0, "offset": 4, "vertices": [10, 20]}]}}}}
  }
})";

const char* kMeshOracle = R"(
def pose(t_bend):
    up = child(ROOT, 10, 0, 90 + 30 * t_bend)
    side = child(up, 20, 0, -45, 1.5)
    return up, side
def weighted(bones, weights):
    x = y = 0
    for b, vx, vy, w in weights:
        px, py = point(bones[b], vx, vy)
        x, y = x + px * w, y + py * w
    return x, y
)";

TEST_F(SkeletonPosing, WeightedVerticesFollowTheirBones) {
  Load(kMeshes);
  PoseAt("bend", 0.5f);
  const std::string program = std::string(kPythonBones) + kMeshOracle +
                              "up, side = pose(0.5)\n"
                              "bones = [ROOT, up, side]\n"
                              "out = []\n"
                              "for v in [[(1, 2, 3, 1)], [(2, -4, 1, 1)], [(1, 5, 5, 0.25), (2, -2, 0, 0.75)],\n"
                              "          [(1, 0, 0, 1)], [(2, 6, 0, 1)], [(1, 0, 6, 0.5), (2, 0, 6, 0.5)]]:\n"
                              "    out += weighted(bones, v)\n"
                              "print(*out)\n";
  const std::vector<double> want = RunPythonNumbers(program);
  ASSERT_EQ(want.size(), 12u);
  const std::vector<float> mesh = SlotVertices("skin");
  ASSERT_EQ(mesh.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(mesh[i], want[i], 1e-4) << i;
  // The weighted box is the bounding polygon, so points test against it.
  skel::SkeletonBounds bounds;
  bounds.Update(*skeleton);
  ASSERT_EQ(bounds.polygons.size(), 1u);
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(bounds.polygons[0].vertices[i], want[6 + i], 1e-4) << i;
  const float cx = float(want[6] + want[8] + want[10]) / 3, cy = float(want[7] + want[9] + want[11]) / 3;
  EXPECT_TRUE(bounds.ContainsPoint(cx, cy));
}

TEST_F(SkeletonPosing, DeformKeysMoveMeshVertices) {
  Load(kMeshes);
  const std::string program = std::string(kPythonBones) + kMeshOracle +
                              "up, side = pose(0)\n"
                              "setup = [0, 0, 8, 0, 8, 8]\n"
                              "k1 = [0, 0, 8 + 1, 0 + 2, 8 - 3, 8 + 4]\n"
                              "k2 = [0, 7, 8, 0, 8, 8]\n"
                              "for t in [0.25, 0.5, 1.5]:\n"
                              "    if t < 1:\n"
                              "        p = ease(0.5, 0, 0.5, 1, t)\n"
                              "        v = [a + (b - a) * p for a, b in zip(setup, k1)]\n"
                              "    else:\n"
                              "        v = [a + (b - a) * (t - 1) for a, b in zip(k1, k2)]\n"
                              "    for i in range(0, 6, 2):\n"
                              "        print(*point(side, v[i], v[i + 1]))\n"
                              // The weighted mesh's third vertex, its first weight moved by (10, 20).
                              "print(*weighted([ROOT, up, side], [(1, 15, 25, 0.25), (2, -2, 0, 0.75)]))\n";
  const std::vector<double> want = RunPythonNumbers(program);
  ASSERT_EQ(want.size(), 20u);
  const float times[] = {0.25f, 0.5f, 1.5f};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(times[i]);
    PoseAt("wave", times[i]);
    const std::vector<float> flat = SlotVertices("flat");
    ASSERT_EQ(flat.size(), 6u);
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(flat[k], want[6 * i + k], 1e-4) << k;
  }
  const std::vector<float> weightedMesh = SlotVertices("skin");
  EXPECT_NEAR(weightedMesh[4], want[18], 1e-4);
  EXPECT_NEAR(weightedMesh[5], want[19], 1e-4);
  // The setup pose drops the deform.
  skeleton->SetSlotsToSetupPose();
  skeleton->UpdateWorldTransform(false);
  EXPECT_NEAR(SlotVertices("flat")[2], BoneNamed("side").a * 8 + BoneNamed("side").worldX, 1e-4);
}

// --- Draw order -----------------------------------------------------------------------

TEST_F(SkeletonPosing, DrawOrderKeysMoveSlotsAndKeepTheRestInOrder) {
  Load(R"({
    "bones": [{"name": "root"}],
    "slots": [{"name": "s0", "bone": "root"}, {"name": "s1", "bone": "root"}, {"name": "s2", "bone": "root"},
              {"name": "s3", "bone": "root"}, {"name": "s4", "bone": "root"}, {"name": "s5", "bone": "root"}],
    "animations": {"shuffle": {"drawOrder": [
      {"time": 0, "offsets": [{"slot": "s1", "offset": 3}, {"slot": "s4", "offset": -4}]},
      {"time": 1, "offsets": [{"slot": "s0", "offset": 5}, {"slot": "s2", "offset": -1}, {"slot": "s5", "offset": -2}]},
      {"time": 2}]}}
  })");
  // Python: each named slot goes to its own place plus its offset; the
  // others fill the free places in their own order.
  const std::vector<double> want = RunPythonNumbers(R"(
for moves in [{1: 3, 4: -4}, {0: 5, 2: -1, 5: -2}, {}]:
    order = [None] * 6
    for slot, offset in moves.items():
        order[slot + offset] = slot
    rest = iter(s for s in range(6) if s not in moves)
    print(*[s if s is not None else next(rest) for s in order])
)");
  ASSERT_EQ(want.size(), 18u);
  const float times[] = {0.5f, 1.5f, 2.5f};
  for (size_t k = 0; k < 3; ++k) {
    PoseAt("shuffle", times[k]);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(skeleton->drawOrder[i], int32_t(want[6 * k + i])) << k << " " << i;
  }
}

// --- Constraints ------------------------------------------------------------------------

// An arm of two bones (50 and 40 long, the hand at the end of the second)
// bent toward a target bone; a transform constraint can first move the
// target onto a leader bone.
std::string ArmJson(bool bendPositive, float mix, int ikOrder, int transformOrder, float targetX, float targetY,
                    float follow = 1) {
  char text[2048];
  std::snprintf(text, sizeof text, R"({
    "bones": [{"name": "root"}, {"name": "upper", "parent": "root", "x": 5, "y": -3, "length": 50},
              {"name": "lower", "parent": "upper", "x": 50, "rotation": 20, "length": 40},
              {"name": "hand", "parent": "lower", "x": 40},
              {"name": "target", "parent": "root", "x": %g, "y": %g},
              {"name": "leader", "parent": "root", "x": 20, "y": 60, "rotation": 30}],
    "ik": [{"name": "reach", "order": %d, "bones": ["upper", "lower"], "target": "target",
            "bendPositive": %s, "mix": %g}],
    "transform": [{"name": "follow", "order": %d, "bones": ["target"], "target": "leader",
                   "translateMix": %g, "rotateMix": 0, "scaleMix": 0, "shearMix": 0, "x": 4}],
    "animations": {"none": {}}
  })",
                targetX, targetY, ikOrder, bendPositive ? "true" : "false", mix, transformOrder, follow);
  return text;
}

TEST_F(SkeletonPosing, TwoBoneIkPutsTheHandOnTheTargetWithTheElbowOnItsSide) {
  // Elbow positions where the circles around the shoulder (50) and the
  // target (40) meet; the positive bend has the target on the left of the
  // upper bone.
  const std::vector<double> elbows = RunPythonNumbers(R"(
import math
sx, sy, tx, ty = 5.0, -3.0, 60.0, 30.0
d = math.hypot(tx - sx, ty - sy)
a = (50 ** 2 - 40 ** 2 + d * d) / (2 * d)
h = math.sqrt(50 ** 2 - a * a)
mx, my = sx + a * (tx - sx) / d, sy + a * (ty - sy) / d
for e in [(mx + h * (ty - sy) / d, my - h * (tx - sx) / d), (mx - h * (ty - sy) / d, my + h * (tx - sx) / d)]:
    left = (e[0] - sx) * (ty - sy) - (e[1] - sy) * (tx - sx) > 0
    print(1 if left else 0, e[0], e[1])
)");
  ASSERT_EQ(elbows.size(), 6u);
  for (const bool positive : {true, false}) {
    SCOPED_TRACE(positive);
    Load(ArmJson(positive, 1, 0, 1, 60, 30, 0));  // the target stays put
    PoseAt("none", 0);
    EXPECT_NEAR(BoneNamed("hand").worldX, 60, 1e-3);
    EXPECT_NEAR(BoneNamed("hand").worldY, 30, 1e-3);
    const size_t e = (elbows[0] == 1) == positive ? 0 : 3;
    EXPECT_NEAR(BoneNamed("lower").worldX, elbows[e + 1], 1e-3);
    EXPECT_NEAR(BoneNamed("lower").worldY, elbows[e + 2], 1e-3);
    // The constraint leaves the local pose alone.
    EXPECT_FLOAT_EQ(BoneNamed("lower").rotation, 20);
  }
}

TEST_F(SkeletonPosing, IkOutOfReachStretchesTowardTheTargetAndMixesHalfway) {
  Load(ArmJson(true, 1, 0, 1, 500, 0, 0));
  PoseAt("none", 0);
  // Straight along the line to the target: the hand 90 from the shoulder.
  const double dir = std::atan2(3.0, 495.0);
  EXPECT_NEAR(BoneNamed("hand").worldX, 5 + 90 * std::cos(dir), 1e-3);
  EXPECT_NEAR(BoneNamed("hand").worldY, -3 + 90 * std::sin(dir), 1e-3);
  // Half the mix turns each bone half as far from its own pose.
  const float fullUpper = BoneNamed("upper").appliedRotation, fullLower = BoneNamed("lower").appliedRotation;
  skeleton->ikConstraints[0].mix = 0.5f;
  skeleton->UpdateWorldTransform(false);
  EXPECT_NEAR(BoneNamed("upper").appliedRotation, fullUpper / 2, 1e-3);
  EXPECT_NEAR(BoneNamed("lower").appliedRotation, 20 + (fullLower - 20) / 2, 1e-3);
}

TEST_F(SkeletonPosing, OneBoneIkPointsTheBoneAtTheTargetYDownToo) {
  Load(R"({
    "bones": [{"name": "root"}, {"name": "gun", "parent": "root", "x": 10, "y": 10, "rotation": 70, "shearX": 5},
              {"name": "muzzle", "parent": "gun", "x": 30}, {"name": "target", "parent": "root", "x": -20, "y": 50}],
    "ik": [{"name": "aim", "bones": ["gun"], "target": "target"}]
  })");
  for (const bool yDown : {false, true}) {
    skeleton->x = 100, skeleton->y = 200;
    skeleton->UpdateWorldTransform(yDown);
    const skel::Bone &gun = BoneNamed("gun"), &muzzle = BoneNamed("muzzle"), &target = BoneNamed("target");
    const double toTarget = std::atan2(target.worldY - gun.worldY, target.worldX - gun.worldX);
    const double toMuzzle = std::atan2(muzzle.worldY - gun.worldY, muzzle.worldX - gun.worldX);
    EXPECT_NEAR(toMuzzle, toTarget, 1e-4) << yDown;
    EXPECT_NEAR(target.worldY, yDown ? 150 : 250, 1e-4);
  }
}

TEST_F(SkeletonPosing, ConstraintsApplyInTheirOrder) {
  // The leader's point 4 along its x axis.
  const double lx = 20 + 4 * std::cos(M_PI / 6), ly = 60 + 4 * std::sin(M_PI / 6);
  // Transform first: the arm reaches where the target was moved to.
  Load(ArmJson(true, 1, 2, 1, 60, 30));
  PoseAt("none", 0);
  EXPECT_NEAR(BoneNamed("target").worldX, lx, 1e-3);
  EXPECT_NEAR(BoneNamed("target").worldY, ly, 1e-3);
  EXPECT_NEAR(BoneNamed("hand").worldX, lx, 1e-3);
  EXPECT_NEAR(BoneNamed("hand").worldY, ly, 1e-3);
  // IK first: the arm reached the target's own place before it moved.
  Load(ArmJson(true, 1, 1, 2, 60, 30));
  PoseAt("none", 0);
  EXPECT_NEAR(BoneNamed("target").worldX, lx, 1e-3);
  EXPECT_NEAR(BoneNamed("hand").worldX, 60, 1e-3);
  EXPECT_NEAR(BoneNamed("hand").worldY, 30, 1e-3);
}

TEST_F(SkeletonPosing, TransformConstraintMixesRotationPositionScaleAndShear) {
  Load(R"({
    "bones": [{"name": "root"}, {"name": "lead", "parent": "root", "x": 30, "y": 10, "rotation": 60, "scaleX": 2, "shearY": 20},
              {"name": "f", "parent": "root", "x": -10, "y": 5, "rotation": 10},
              {"name": "tip", "parent": "f", "x": 10}],
    "transform": [{"name": "t", "bones": ["f"], "target": "lead", "rotation": 10, "x": 5, "y": 1,
                   "scaleX": 0.5, "rotateMix": 0.5, "translateMix": 0.25, "scaleMix": 1, "shearMix": 1}],
    "animations": {"mixes": {"transform": {"t": [{"time": 0, "rotateMix": 0.5, "translateMix": 0.25},
                                                {"time": 1, "rotateMix": 1, "translateMix": 1}]}}}
  })");
  PoseAt("mixes", 0);
  const std::string program = std::string(kPythonBones) + R"(
lead = child(ROOT, 30, 10, 60, 2, 1, 0, 20)
f = child(ROOT, -10, 5, 10)
tx, ty = point(lead, 5, 1)
rot = 10 + 0.5 * (60 + 10 - 10)
sx = math.hypot(lead[0], lead[2]) + 0.5
# The y axis keeps its length and takes the leader's angle between its axes.
ry = rot + 90 + 20
wx, wy = -10 + (tx + 10) * 0.25, 5 + (ty - 5) * 0.25
tip = (wx + 10 * math.cos(math.radians(rot)) * sx, wy + 10 * math.sin(math.radians(rot)) * sx)
print(wx, wy, rot, sx, ry, *tip)
)";
  const std::vector<double> want = RunPythonNumbers(program);
  ASSERT_EQ(want.size(), 7u);
  const skel::Bone& f = BoneNamed("f");
  EXPECT_NEAR(f.worldX, want[0], 1e-3);
  EXPECT_NEAR(f.worldY, want[1], 1e-3);
  EXPECT_NEAR(f.WorldRotationX(), want[2], 1e-3);
  EXPECT_NEAR(f.WorldScaleX(), want[3], 1e-4);
  EXPECT_NEAR(f.WorldRotationY(), want[4], 1e-3);
  EXPECT_NEAR(f.WorldScaleY(), 1, 1e-4);
  // The bone below follows the moved one.
  EXPECT_NEAR(BoneNamed("tip").worldX, want[5], 1e-3);
  EXPECT_NEAR(BoneNamed("tip").worldY, want[6], 1e-3);
  // The mixes are keyed: at the end the bone sits on the leader's point.
  PoseAt("mixes", 1);
  EXPECT_NEAR(f.WorldRotationX(), 70, 1e-3);
}

// Three bones of length 20 on a path of one curve from (0, 0) to (100, 0)
// through handles (30, 40) and (70, 40), in the given modes.
std::string PathJson(const char* rotateMode, const char* positionMode, float position, const char* spacingMode,
                     float spacing) {
  char text[2048];
  std::snprintf(text, sizeof text, R"({
    "bones": [{"name": "root"}, {"name": "b0", "parent": "root", "length": 20},
              {"name": "b1", "parent": "root", "length": 20}, {"name": "b2", "parent": "root", "length": 20},
              {"name": "end", "parent": "b2", "x": 20}],
    "slots": [{"name": "rail", "bone": "root", "attachment": "rail"}],
    "skins": {"default": {"rail": {"rail": {"type": "path", "vertexCount": 6,
                                            "vertices": [-10, 0, 0, 0, 30, 40, 70, 40, 100, 0, 110, 0]}}}},
    "path": [{"name": "p", "bones": ["b0", "b1", "b2"], "target": "rail", "rotateMode": "%s",
              "positionMode": "%s", "position": %g, "spacingMode": "%s", "spacing": %g}],
    "animations": {"slide": {"paths": {"p": {"position": [{"time": 0, "position": %g}, {"time": 1, "position": %g}]}}}}
  })",
                rotateMode, positionMode, position, spacingMode, spacing, position, position + 20);
  return text;
}

TEST_F(SkeletonPosing, PathConstraintsPlaceBonesAlongTheCurve) {
  // The curve measured in 200000 straight pieces; places at distances along
  // it (past the end: on along its last direction), with the curve's angle.
  const std::vector<double> want = RunPythonNumbers(R"(
import math
P = [(0, 0), (30, 40), (70, 40), (100, 0)]
def at(t):
    r = 1 - t
    w = [r ** 3, 3 * r * r * t, 3 * r * t * t, t ** 3]
    d = [-3 * r * r, 3 * r * r - 6 * r * t, 6 * r * t - 3 * t * t, 3 * t * t]
    return (sum(wi * p[0] for wi, p in zip(w, P)), sum(wi * p[1] for wi, p in zip(w, P)),
            math.atan2(sum(di * p[1] for di, p in zip(d, P)), sum(di * p[0] for di, p in zip(d, P))))
N = 200000
table, total, last = [0.0], 0.0, at(0)
for k in range(1, N + 1):
    p = at(k / N)
    total += math.hypot(p[0] - last[0], p[1] - last[1])
    table.append(total)
    last = p
import bisect
def place(s):
    if s > total:
        x, y, a = at(1)
        return (x + math.cos(a) * (s - total), y + math.sin(a) * (s - total), a)
    k = bisect.bisect_left(table, s)
    k = max(1, min(k, N))
    f = (s - table[k - 1]) / (table[k] - table[k - 1])
    return at((k - 1 + f) / N)
cases = [[10, 30, 50], [0.25 * total + 15 * i for i in range(4)], [25 * i for i in range(4)], [total, total + 20, total + 40],
         [30, 50, 70]]
for i, c in enumerate(cases):
    places = [place(s) for s in c]
    for k in range(3):
        x, y, a = places[k]
        if i in (1, 2):
            nx, ny, _ = places[k + 1]
            a = math.atan2(ny - y, nx - x)
            scale = math.hypot(nx - x, ny - y) / 20 if i == 2 else 1
        else:
            scale = 1
        print(x, y, math.degrees(a), scale)
)");
  ASSERT_EQ(want.size(), 5u * 3 * 4);
  const struct {
    std::string json;
    float time;
  } cases[] = {
      {PathJson("tangent", "fixed", 10, "length", 0), 0},
      {PathJson("chain", "percent", 0.25f, "fixed", 15), 0},
      {PathJson("chainScale", "fixed", 0, "fixed", 25), 0},
      {PathJson("tangent", "percent", 1, "fixed", 20), 0},  // from the end on, past it
      {PathJson("tangent", "fixed", 10, "length", 0), 1},   // the keyed position moved 20 on
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Load(cases[i].json);
    PoseAt("slide", cases[i].time);
    for (size_t k = 0; k < 3; ++k) {
      const skel::Bone& b = BoneNamed(("b" + std::to_string(k)).c_str());
      const double* w = &want[12 * i + 4 * k];
      EXPECT_NEAR(b.worldX, w[0], 0.02) << k;
      EXPECT_NEAR(b.worldY, w[1], 0.02) << k;
      EXPECT_NEAR(b.WorldRotationX(), w[2], 0.05) << k;
      EXPECT_NEAR(b.WorldScaleX(), w[3], 0.002) << k;
    }
  }
  // The bone below the last placed one follows it.
  const skel::Bone& b2 = BoneNamed("b2");
  EXPECT_NEAR(BoneNamed("end").worldX, b2.worldX + 20 * b2.a, 1e-3);
}

// --- Mixing -----------------------------------------------------------------------------

TEST_F(SkeletonPosing, MixingFromATrackThatIsStillMixing) {
  Load(R"({
    "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
    "animations": {
      "a": {"bones": {"b": {"translate": [{"time": 0, "x": 10}, {"time": 4, "x": 10}]}}},
      "b": {"bones": {"b": {"translate": [{"time": 0, "x": 20}, {"time": 4, "x": 20}]}}},
      "c": {"bones": {"b": {"translate": [{"time": 0, "x": 40}, {"time": 4, "x": 40}]}}}
    }
  })");
  skel::AnimationState state;
  const skel::Animation *a = data->FindAnimation("a"), *b = data->FindAnimation("b"), *c = data->FindAnimation("c");
  state.mixes[{a, b}] = 1;
  state.mixes[{b, c}] = 1;
  const auto x = [&] {
    state.Apply(*skeleton);
    return BoneNamed("b").x;
  };
  state.SetAnimation(0, a, true);
  EXPECT_FLOAT_EQ(x(), 10);
  state.SetAnimation(0, b, true);
  state.Update(0.5f);
  EXPECT_FLOAT_EQ(x(), 15);
  // c mixes in over b, which is still three quarters of the way from a.
  state.SetAnimation(0, c, true);
  state.Update(0.25f);
  EXPECT_FLOAT_EQ(x(), (10 + (20 - 10) * 0.75f) + (40 - (10 + (20 - 10) * 0.75f)) * 0.25f);
  // b's own mix ends: a is let go, c goes on mixing from b.
  state.Update(0.3f);
  EXPECT_EQ(state.Track(0)->mixingFrom->mixingFrom, nullptr);
  EXPECT_FLOAT_EQ(x(), 20 + (40 - 20) * 0.55f);
  state.Update(1);
  EXPECT_EQ(state.Track(0)->mixingFrom, nullptr);
  EXPECT_FLOAT_EQ(x(), 40);
}

TEST_F(SkeletonPosing, MixesStartedEveryStepWithoutTimeStayBounded) {
  Load(R"({"bones": [{"name": "root"}], "animations": {"a": {}, "b": {}}})");
  skel::AnimationState state;
  const skel::Animation *a = data->FindAnimation("a"), *b = data->FindAnimation("b");
  state.mixes[{a, b}] = state.mixes[{b, a}] = 1;
  for (int i = 0; i < 1000; ++i) state.SetAnimation(0, i % 2 ? a : b, true);
  int depth = 0;
  for (const skel::TrackEntry* e = state.Track(0); e != nullptr; e = e->mixingFrom.get()) ++depth;
  EXPECT_LE(depth, 16);
  state.Apply(*skeleton);
}

// --- Bad input ----------------------------------------------------------------------------

// A skeleton that uses every feature above, for the refusals and the damage.
const char* kEverything = R"({
  "bones": [{"name": "root"}, {"name": "a", "parent": "root", "length": 10, "shearX": 3},
            {"name": "b", "parent": "a", "x": 10, "length": 10}, {"name": "t", "parent": "root", "x": 12, "y": 5},
            {"name": "p", "parent": "root", "length": 4}],
  "slots": [{"name": "s", "bone": "a", "attachment": "m"}, {"name": "h", "bone": "b", "attachment": "box"},
            {"name": "r", "bone": "root", "attachment": "rail"}],
  "ik": [{"name": "k", "order": 1, "bones": ["a", "b"], "target": "t", "bendPositive": false}],
  "transform": [{"name": "f", "order": 0, "bones": ["t"], "target": "root", "rotateMix": 0.5}],
  "path": [{"name": "q", "order": 2, "bones": ["p"], "target": "r", "rotateMode": "chainScale", "spacingMode": "percent"}],
  "skins": {"default": {
    "s": {"m": {"type": "mesh", "path": "red", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                "vertices": [1, 1, 0, 0, 1, 1, 2, 5, 0, 1, 2, 1, 5, 5, 0.5, 2, 5, 5, 0.5]}},
    "h": {"box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 4, 0, 4, 4]}},
    "r": {"rail": {"type": "path", "closed": true, "constantSpeed": false, "lengths": [5, 9], "vertexCount": 6,
                   "vertices": [0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5]}}}},
  "animations": {"all": {
    "bones": {"a": {"rotate": [{"time": 0, "angle": 0, "curve": [0.2, 0.4, 0.6, 0.8]}, {"time": 1, "angle": 50}],
                    "shear": [{"time": 0, "x": 1, "y": 2, "curve": "stepped"}, {"time": 1, "x": 3, "y": 4}]}},
    "ik": {"k": [{"time": 0, "mix": 0.5}, {"time": 1, "mix": 1, "bendPositive": true}]},
    "transform": {"f": [{"time": 0.5, "rotateMix": 1, "translateMix": 0}]},
    "paths": {"q": {"position": [{"time": 0, "position": -0.5}, {"time": 1, "position": 2.5}],
                    "spacing": [{"time": 0, "spacing": 0.3}], "mix": [{"time": 0.5, "rotateMix": 0.5}]}},
    "deform": {"default": {"s": {"m": [{"time": 0, "offset": 1, "vertices": [1, 2]}, {"time": 1}]}}},
    "drawOrder": [{"time": 0.5, "offsets": [{"slot": "s", "offset": 1}]}, {"time": 0.9}]
  }}
})";

TEST(SkeletonJson, NewFieldRefusalsNameTheirReason) {
  skel::Atlas atlas;
  std::string error;
  ASSERT_TRUE(skel::Atlas_Read(kAtlas, atlas, &error));
  ASSERT_NE(skel::SkeletonJson_Read(kEverything, atlas, &error), nullptr) << error;
  // Each case replaces one piece of the skeleton above.
  const struct {
    const char *from, *to, *reason;
  } cases[] = {
      {R"("curve": [0.2, 0.4, 0.6, 0.8])", R"("curve": [0.2, 0.4, 0.6])", "four values"},
      {R"("curve": [0.2, 0.4, 0.6, 0.8])", R"("curve": "wobbly")", "unknown curve: wobbly"},
      {R"("curve": [0.2, 0.4, 0.6, 0.8])", R"("curve": {"x": 1})", "\"curve\" is not a number"},
      {R"("shearX": 3)", R"("shearX": "steep")", "\"shearX\" is not a number"},
      {R"([1, 1, 0, 0, 1, 1, 2)", R"([1, 9, 0, 0, 1, 1, 2)", "bone index out of range"},
      {R"([1, 1, 0, 0, 1, 1, 2)", R"([0, 1, 0, 0, 1, 1, 2)", "a vertex without bones"},
      {R"([1, 1, 0, 0, 1, 1, 2)", R"([1.5, 1, 0, 0, 1, 1, 2)", "bone count out of range"},
      {R"(2, 5, 5, 0.5]}})", R"(2, 5, 5]}})", "end early"},
      {R"(2, 5, 5, 0.5]}})", R"(2, 5, 5, 0.5, 7]}})", "do not match the vertex count"},
      {R"("vertexCount": 3)", R"("vertexCount": 2)", "needs three or more points"},
      {R"("vertexCount": 3)", R"("vertexCount": 4)", "box: weighted vertices: a vertex without bones"},
      {R"("vertexCount": 6)", R"("vertexCount": 5)", "path rail: needs its points in threes"},
      {R"("vertexCount": 6)", R"("vertexCount": 3)", "path rail: needs its points in threes"},
      {R"("lengths": [5, 9])", R"("lengths": [5])", "path rail: needs a rising length for each curve"},
      {R"("lengths": [5, 9])", R"("lengths": [9, 5])", "path rail: needs a rising length for each curve"},
      {R"("rotateMode": "chainScale")", R"("rotateMode": "spin")", "unknown rotate mode: spin"},
      {R"("spacingMode": "percent")", R"("spacingMode": "wide")", "unknown spacing mode: wide"},
      {R"("target": "r")", R"("target": "x")", "path constraint q: target slot not found: x"},
      {R"("bones": ["p"])", R"("bones": ["nobody"])", "path constraint q: bone not found"},
      {R"("paths": {"q")", R"("paths": {"w")", "path constraint not found: w"},
      {R"("bones": ["a", "b"])", R"("bones": ["a", "t"])", "not the first one's child"},
      {R"("bones": ["a", "b"])", R"("bones": ["a", "b", "t"])", "more than two bones"},
      {R"("bones": ["a", "b"])", R"("bones": ["a", "nobody"])", "IK constraint k: bone not found"},
      {R"("bones": ["a", "b"])", R"("bones": [])", "IK constraint k: no bones"},
      {R"("bendPositive": false)", R"("bendPositive": 0)", "\"bendPositive\" is not true or false"},
      {R"("target": "root")", R"("target": "sky")", "target bone not found: sky"},
      {R"("ik": {"k")", R"("ik": {"q")", "IK constraint not found: q"},
      {R"("transform": {"f")", R"("transform": {"g")", "transform constraint not found: g"},
      {R"("offset": 1, "vertices": [1, 2])", R"("offset": 7, "vertices": [1, 2])", "past its vertices"},
      {R"("offset": 1, "vertices": [1, 2])", R"("offset": -1, "vertices": [1, 2])", "past its vertices"},
      {R"("deform": {"default": {"s": {"m")", R"("deform": {"default": {"s": {"box")",
       "deform attachment not found: box"},
      {R"("deform": {"default")", R"("deform": {"gold")", "deform skin not found: gold"},
      {R"({"slot": "s", "offset": 1})", R"({"slot": "s", "offset": 3})", "draw order: offset out of range"},
      {R"({"slot": "s", "offset": 1})", R"({"slot": "s", "offset": -1e30})", "draw order: offset out of range"},
      {R"({"slot": "s", "offset": 1})", R"({"slot": "x", "offset": 1})", "draw order: slot not found: x"},
      {R"({"slot": "s", "offset": 1})", R"({"slot": "h", "offset": -1}, {"slot": "s", "offset": 0})",
       "slots out of order"},
      {R"({"slot": "s", "offset": 1})", R"({"slot": "s", "offset": 1}, {"slot": "h", "offset": 0})",
       "two slots in one place"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::string json = kEverything;
    const size_t at = json.find(c.from);
    ASSERT_NE(at, std::string::npos);
    json.replace(at, std::string(c.from).size(), c.to);
    EXPECT_EQ(skel::SkeletonJson_Read(json, atlas, &error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Damaged copies read or are refused; what reads also poses and animates.
TEST(SkeletonJson, DamagedSkeletonsWithEveryFeatureReadOrAreRefused) {
  std::mt19937 random(3535);
  skel::Atlas atlas;
  std::string error;
  ASSERT_TRUE(skel::Atlas_Read(kAtlas, atlas, &error));
  const std::string json = kEverything;
  const std::string specials = "{}[]\",:0-9e.";
  int read = 0;
  for (int round = 0; round < 400; ++round) {
    std::string damaged = json;
    for (int k = 0; k < 2; ++k) damaged[random() % damaged.size()] = specials[random() % specials.size()];
    auto data = skel::SkeletonJson_Read(damaged, atlas, &error);
    if (data == nullptr) continue;
    ++read;
    skel::Skeleton skeleton(*data);
    skel::AnimationState state;
    if (!data->animations.empty()) state.SetAnimation(0, &data->animations[0], true);
    skel::SkeletonBounds bounds;
    std::vector<float> vertices;
    for (const float step : {0.0f, 0.3f, 0.4f, -0.2f, 0.7f}) {
      state.Update(step);
      state.Apply(skeleton);
      skeleton.UpdateWorldTransform(true);
      bounds.Update(skeleton);
      for (const skel::Slot& slot : skeleton.slots) {
        if (slot.attachment != nullptr) skel::Slot_WorldVertices(skeleton, slot, vertices);
      }
    }
  }
  EXPECT_GT(read, 0);
}

}  // namespace
