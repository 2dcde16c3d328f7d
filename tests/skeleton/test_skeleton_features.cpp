// The skeleton format's finer features against poses worked out by hand:
// inheritance modes, the newer format's curve for each value, transform
// constraints in local and relative form, IK stretch, compress and softness,
// clipping and point attachments, linked meshes, and the events of an
// animation being mixed out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "skeleton/skeleton_model.h"

namespace {

const char* kFeaturesAtlas =
    "page.png\nsize: 8, 8\nformat: RGBA8888\nred\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n"
    "half\n  rotate: false\n  xy: 4, 0\n  size: 4, 8\n";

// A skeleton read from JSON, posed y up at the origin.
struct Posed {
  explicit Posed(const std::string& json) {
    std::string error;
    EXPECT_TRUE(skel::Atlas_Read(kFeaturesAtlas, atlas, &error)) << error;
    data = skel::SkeletonJson_Read(json, atlas, &error);
    EXPECT_NE(data, nullptr) << error;
    if (data != nullptr) skeleton = std::make_unique<skel::Skeleton>(*data);
  }
  void At(const char* animation, float time, bool yDown = false) {
    skeleton->SetBonesToSetupPose();
    skeleton->SetSlotsToSetupPose();
    if (animation != nullptr) skel::Animation_Apply(*data->FindAnimation(animation), *skeleton, time, false, 1);
    skeleton->UpdateWorldTransform(yDown);
  }
  const skel::Bone& Bone(const char* name) const { return skeleton->bones[size_t(data->FindBone(name))]; }
  skel::Atlas atlas;
  std::unique_ptr<skel::SkeletonData> data;
  std::unique_ptr<skel::Skeleton> skeleton;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// --- Inheritance -------------------------------------------------------------------------

// The parent turned 90 degrees and twice as long: its matrix (a b; c d) is
// (0 -1; 2 0) (a = 2 cos 90, b = cos 180, c = 2 sin 90, d = sin 180), or
// (0 1; 2 0) when its scaleY is -1 (mirrored). The child sits at x 10 on it,
// so at (0, 20) in every mode, unturned and unscaled itself.
TEST(SkeletonInheritance, EachModeTakesItsPartOfTheParent) {
  const char* json = R"({"bones": [{"name": "root"},
      {"name": "p", "parent": "root", "rotation": 90, "scaleX": 2, "scaleY": SY},
      {"name": "c", "parent": "p", "x": 10, MODE},
      {"name": "g", "parent": "c", "x": 5}]})";
  const struct {
    const char *mode, *scaleY;
    bool yDown;
    float a, b, c, d;
  } cases[] = {
      {R"("transform": "normal")", "1", false, 0, -1, 2, 0},
      {R"("transform": "normal")", "-1", false, 0, 1, 2, 0},
      // Only the position: the skeleton's own axes.
      {R"("transform": "onlyTranslation")", "1", false, 1, 0, 0, 1},
      // y down mirrors every bone, this one too: (1 0; 0 -1).
      {R"("transform": "onlyTranslation")", "1", true, 1, 0, 0, -1},
      {R"("inheritRotation": false, "inheritScale": false)", "1", false, 1, 0, 0, 1},
      // The parent's stretch without its turn: its x axis (pointing up) is
      // twice as long, so the child is stretched twice along y: (1 0; 0 2),
      // mirrored parent or not (|det| = 2, x axis length 2: the y axis 1).
      {R"("transform": "noRotationOrReflection")", "1", false, 1, 0, 0, 2},
      {R"("transform": "noRotationOrReflection")", "-1", false, 1, 0, 0, 2},
      {R"("inheritRotation": false)", "1", false, 1, 0, 0, 2},
      // Turned as the parent turns it, unscaled: x along (0, 1), y along
      // (-1, 0), or (1, 0) when it keeps the parent's mirroring.
      {R"("transform": "noScale")", "1", false, 0, -1, 1, 0},
      {R"("transform": "noScale")", "-1", false, 0, 1, 1, 0},
      {R"("inheritScale": false)", "-1", false, 0, 1, 1, 0},
      {R"("transform": "noScaleOrReflection")", "-1", false, 0, -1, 1, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.mode) + " scaleY " + k.scaleY + (k.yDown ? " y down" : ""));
    Posed posed(Replace(Replace(json, "SY", k.scaleY), "MODE", k.mode));
    ASSERT_NE(posed.data, nullptr);
    posed.At(nullptr, 0, k.yDown);
    const skel::Bone& c = posed.Bone("c");
    EXPECT_NEAR(c.worldX, 0, 1e-4);
    EXPECT_NEAR(c.worldY, k.yDown ? -20 : 20, 1e-4);
    EXPECT_NEAR(c.a, k.a, 1e-5);
    EXPECT_NEAR(c.b, k.b, 1e-5);
    EXPECT_NEAR(c.c, k.c, 1e-5);
    EXPECT_NEAR(c.d, k.d, 1e-5);
    // The grandchild inherits all of the child: at (0, 20) + 5 x (a, c).
    EXPECT_NEAR(posed.Bone("g").worldX, 5 * k.a, 1e-4);
    EXPECT_NEAR(posed.Bone("g").worldY, (k.yDown ? -20 : 20) + 5 * k.c, 1e-4);
  }
  std::string error;
  skel::Atlas atlas;
  ASSERT_TRUE(skel::Atlas_Read(kFeaturesAtlas, atlas, &error));
  EXPECT_EQ(
      skel::SkeletonJson_Read(Replace(Replace(json, "SY", "1"), "MODE", R"("transform": "loose")"), atlas, &error),
      nullptr);
  EXPECT_NE(error.find("bone c: unknown transform mode: loose"), std::string::npos) << error;
}

// --- The curve for each value ---------------------------------------------------------------

// Control times at a third and two thirds of a one-second key make x(s) = s,
// so a value at time t is the cubic's y at s = t: at 0.5 that is
// 0.375 cy1 + 0.375 cy2 + 0.125 y1 (with y0 = 0).
TEST(SkeletonCurves, TheNewerFormatCurvesEachValueInItsOwnSpace) {
  const std::string json = R"({"skeleton": {"spine": "4.0.64"},
    "bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 1}, {"name": "s", "parent": "root"}],
    "slots": [{"name": "tint", "bone": "root"}],
    "animations": {"go": {
      "bones": {"b": {"rotate": [{"value": 0, "curve": [0.3333333, 0, 0.6666667, 0]}, {"time": 1, "value": 90}],
                      "translate": [{"x": 0, "y": 0, "curve": [0.3333333, 0, 0.6666667, 0, 0.3333333, 20, 0.6666667, 40]},
                                    {"time": 1, "x": 30, "y": 60}]},
                "s": {"rotate": [{"value": 0}, {"time": 1, "value": 270}],
                      "scaley": [{"value": 1}, {"time": 1, "value": 3}],
                      "shearx": [{"value": 0, "curve": "stepped"}, {"time": 1, "value": 10}]}},
      "slots": {"tint": {"alpha": [{"value": 1}, {"time": 1, "value": 0}],
                         "rgb": [{"color": "ff0000"}, {"time": 1, "color": "0000ff"}]}}
    }}})";
  Posed posed(json);
  ASSERT_NE(posed.data, nullptr);
  posed.At("go", 0.5f);
  const skel::Bone& b = posed.Bone("b");
  EXPECT_NEAR(b.rotation, 0.125f * 90, 1e-3);                       // 11.25
  EXPECT_NEAR(b.x, 1 + 0.125f * 30, 1e-3);                          // x eases in: 4.75
  EXPECT_NEAR(b.y, 0.375f * 20 + 0.375f * 40 + 0.125f * 60, 1e-3);  // y straight: 30
  // Angles as written: half of 270, not the short way round.
  const skel::Bone& s = posed.Bone("s");
  EXPECT_NEAR(s.rotation, 135, 1e-3);
  EXPECT_NEAR(s.scaleX, 1, 1e-6);
  EXPECT_NEAR(s.scaleY, 2, 1e-5);
  EXPECT_NEAR(s.shearX, 0, 1e-6);
  const skel::Colour& tint = posed.skeleton->slots[0].colour;
  EXPECT_NEAR(tint.r, 0.5f, 1e-5);
  EXPECT_NEAR(tint.b, 0.5f, 1e-5);
  EXPECT_NEAR(tint.a, 0.5f, 1e-5);
  // Without a version the keys tell: "value" and eight curve values are the
  // newer format's; the older one's "angle" turns the short way (-45).
  Posed unnamed(Replace(json, R"("skeleton": {"spine": "4.0.64"},)", ""));
  ASSERT_NE(unnamed.data, nullptr);
  unnamed.At("go", 0.5f);
  EXPECT_NEAR(unnamed.Bone("b").x, 4.75f, 1e-3);
  EXPECT_NEAR(unnamed.Bone("s").rotation, 135, 1e-3);
  Posed older(
      Replace(Replace(Replace(json, R"("skeleton": {"spine": "4.0.64"},)", R"("skeleton": {"spine": "3.8.99"},)"),
                      R"({"value": 0}, {"time": 1, "value": 270})", R"({"angle": 0}, {"time": 1, "angle": 270})"),
              R"("curve": [0.3333333, 0, 0.6666667, 0, 0.3333333, 20, 0.6666667, 40])", R"("curve": "stepped")"));
  ASSERT_NE(older.data, nullptr);
  older.At("go", 0.5f);
  EXPECT_NEAR(older.Bone("s").rotation, -45, 1e-3);
  // A newer key needs four curve values for each value it curves.
  std::string error;
  EXPECT_EQ(skel::SkeletonJson_Read(Replace(json, "0.6666667, 0, 0.3333333, 20, 0.6666667, 40]", "0.6666667, 0]"),
                                    posed.atlas, &error),
            nullptr);
  EXPECT_NE(error.find("a bezier key needs 8 curve values"), std::string::npos) << error;
}

// The newer names of constraint mixes and keys: an IK key's softness and a
// transform key's separate x and y mixes.
TEST(SkeletonCurves, TheNewerFormatNamesConstraintMixes) {
  Posed posed(R"({"skeleton": {"spine": "4.0.64"},
    "bones": [{"name": "root"}, {"name": "a", "parent": "root", "length": 10},
              {"name": "t", "parent": "root", "x": 10, "y": 20}, {"name": "m", "parent": "root"}],
    "ik": [{"name": "k", "bones": ["a"], "target": "t", "mix": 0.5, "softness": 2}],
    "transform": [{"name": "f", "bones": ["m"], "target": "t", "mixRotate": 0, "mixX": 0.5, "mixScaleX": 0, "mixShearY": 0}],
    "animations": {"go": {"ik": {"k": [{"mix": 1, "softness": 4}, {"time": 1, "mix": 0, "softness": 8}]},
                          "transform": {"f": [{"mixX": 1, "mixY": 0}]}}}})");
  ASSERT_NE(posed.data, nullptr);
  EXPECT_FLOAT_EQ(posed.data->ikConstraints[0].mix, 0.5f);
  EXPECT_FLOAT_EQ(posed.data->ikConstraints[0].softness, 2);
  EXPECT_FLOAT_EQ(posed.data->transformConstraints[0].mixY, 0.5f);  // mixY defaults to mixX
  posed.At("go", 0.25f);
  EXPECT_FLOAT_EQ(posed.skeleton->ikConstraints[0].mix, 0.75f);
  EXPECT_FLOAT_EQ(posed.skeleton->ikConstraints[0].softness, 5);
  // m moves all the way in x, not in y: (10, 0).
  EXPECT_NEAR(posed.Bone("m").worldX, 10, 1e-4);
  EXPECT_NEAR(posed.Bone("m").worldY, 0, 1e-4);
}

// --- Transform constraints ---------------------------------------------------------------

// Target t at (10, 5) turned 30 with scale x 2; bone b at (1, 2) turned 10
// with scale x 1.5, on a parent p turned by 0 or 90 degrees; offset rotation 5.
TEST(SkeletonTransformConstraints, LocalAndRelativeForms) {
  const char* json = R"({"bones": [{"name": "root"}, {"name": "p", "parent": "root", "rotation": PR},
      {"name": "t", "parent": "root", "x": 10, "y": 5, "rotation": 30, "scaleX": 2},
      {"name": "b", "parent": "p", "x": 1, "y": 2, "rotation": 10, "scaleX": 1.5}],
    "transform": [{"name": "f", "bones": ["b"], "target": "t", "rotation": 5, FORM,
                   "rotateMix": MIX, "translateMix": MIX, "scaleMix": MIX, "shearMix": MIX}]})";
  const struct {
    const char *form, *parentRotation, *mix;
    float x, y, rotation, scaleX;
  } cases[] = {
      // World, to the target: its rotation + 5, its position and scale.
      {R"("local": false)", "0", "1", 10, 5, 35, 2},
      {R"("local": false)", "90", "1", 10, 5, 35, 2},
      // World, by the target: turned 30 + 5 more, moved by (10, 5), scaled by 2.
      {R"("relative": true)", "0", "1", 11, 7, 45, 3},
      // On the turned parent b starts at (-2, 1) turned 100.
      {R"("relative": true)", "90", "1", 8, 6, 135, 3},
      // Local, to the target's local values: (10, 5) turned 35 in p's frame.
      {R"("local": true)", "0", "1", 10, 5, 35, 2},
      {R"("local": true)", "90", "1", -5, 10, 125, 2},
      // Local, by them: (11, 7) turned 45 and scaled 1.5 x 2 in p's frame.
      {R"("local": true, "relative": true)", "0", "1", 11, 7, 45, 3},
      {R"("local": true, "relative": true)", "90", "1", -7, 11, 135, 3},
      // Half way: (1 + 5, 2 + 2.5), turned 10 + 17.5, scaled 1.5 x 1.5.
      {R"("local": true, "relative": true)", "0", "0.5", 6, 4.5, 27.5, 2.25},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.form) + " parent " + k.parentRotation + " mix " + k.mix);
    std::string text = Replace(Replace(json, "PR", k.parentRotation), "FORM", k.form);
    for (int i = 0; i < 4; ++i) text = Replace(text, "MIX", k.mix);
    Posed posed(text);
    ASSERT_NE(posed.data, nullptr);
    posed.At(nullptr, 0);
    const skel::Bone& b = posed.Bone("b");
    EXPECT_NEAR(b.worldX, k.x, 1e-4);
    EXPECT_NEAR(b.worldY, k.y, 1e-4);
    EXPECT_NEAR(b.WorldRotationX(), k.rotation, 1e-3);
    EXPECT_NEAR(b.WorldScaleX(), k.scaleX, 1e-4);
    EXPECT_NEAR(b.WorldScaleY(), 1, 1e-4);
  }
}

// --- IK ----------------------------------------------------------------------------------------

std::pair<float, float> Tip(const skel::Bone& bone) {
  return {bone.worldX + bone.a * bone.data->length, bone.worldY + bone.c * bone.data->length};
}

// One bone of length 10 at the origin, its target at (20, 0) or (0, 5).
TEST(SkeletonIk, OneBoneStretchesAndCompressesToItsTarget) {
  const char* json = R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 10},
      {"name": "t", "parent": "root", "x": TX, "y": TY}],
    "ik": [{"name": "k", "bones": ["arm"], "target": "t", "mix": MIX, FLAGS}]})";
  const struct {
    const char *tx, *ty, *mix, *flags;
    float rotation, scaleX, scaleY;
  } cases[] = {
      {"20", "0", "1", R"("stretch": true)", 0, 2, 1},
      {"20", "0", "1", R"("stretch": true, "uniform": true)", 0, 2, 2},
      {"20", "0", "0.5", R"("stretch": true)", 0, 1.5, 1},  // (2 - 1) x 0.5 + 1
      {"20", "0", "1", R"("compress": true)", 0, 1, 1},     // too far to compress
      {"0", "5", "1", R"("compress": true)", 90, 0.5, 1},
      {"0", "5", "1", R"("stretch": true)", 90, 1, 1},  // too near to stretch
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.flags) + " to " + k.tx + ", " + k.ty + " mix " + k.mix);
    Posed posed(Replace(Replace(Replace(Replace(json, "TX", k.tx), "TY", k.ty), "MIX", k.mix), "FLAGS", k.flags));
    ASSERT_NE(posed.data, nullptr);
    posed.At(nullptr, 0);
    const skel::Bone& arm = posed.Bone("arm");
    EXPECT_NEAR(arm.WorldRotationX(), k.rotation, 1e-3);
    EXPECT_NEAR(arm.WorldScaleX(), k.scaleX, 1e-5);
    EXPECT_NEAR(arm.WorldScaleY(), k.scaleY, 1e-5);
  }
}

// Two bones of 10 from the origin along x; the target on the x axis.
TEST(SkeletonIk, TwoBonesSoftenAndStretch) {
  const char* json = R"({"bones": [{"name": "root"}, {"name": "upper", "parent": "root", "length": 10},
      {"name": "lower", "parent": "upper", "x": 10, "length": 10}, {"name": "t", "parent": "root", "x": TX}],
    "ik": [{"name": "k", "bones": ["upper", "lower"], "target": "t", FLAGS}]})";
  const struct {
    const char *tx, *flags;
    float tipX, upperScale;
  } cases[] = {
      {"30", R"("stretch": false)", 20, 1},   // straight, short of the target
      {"30", R"("stretch": true)", 30, 1.5},  // 30 / 20
      // Softness 5 at the full length 20: the reach is 20 - 5 e^-((20 - 15) / 5)
      // = 20 - 5 e^-1 = 18.16060.
      {"20", R"("softness": 5)", 18.16060f, 1},
      // At 30 the reach is 20 - 5 e^-3 = 19.75106; stretched evenly by
      // 30 / 19.75106 = 1.518906 the bent chain ends on the target.
      {"30", R"("softness": 5, "stretch": true, "uniform": true)", 30, 1.518906f},
      // Compressing is for one bone: a chain of two bends to a near target
      // (the elbow at (7.5, 6.6144), 10 from both ends) and keeps its scale.
      {"15", R"("compress": true)", 15, 1},
      {"15", R"("compress": true, "stretch": true)", 15, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.flags) + " to " + k.tx);
    Posed posed(Replace(Replace(json, "TX", k.tx), "FLAGS", k.flags));
    ASSERT_NE(posed.data, nullptr);
    posed.At(nullptr, 0);
    const auto [x, y] = Tip(posed.Bone("lower"));
    EXPECT_NEAR(x, k.tipX, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    EXPECT_NEAR(posed.Bone("upper").WorldScaleX(), k.upperScale, 1e-4);
    EXPECT_NEAR(posed.Bone("lower").WorldScaleX(), k.upperScale, 1e-4);
  }
}

// --- Clipping and point attachments ----------------------------------------------------------------

// Signed area of a triangle list (three x, y pairs each).
float Area(const std::vector<float>& p, size_t first) {
  const float* v = &p[first];
  return ((v[2] - v[0]) * (v[5] - v[1]) - (v[4] - v[0]) * (v[3] - v[1])) / 2;
}

// An L of area 20 x 10 + 10 x 10 = 300 clips a square from (-5, -5) to
// (25, 25) whose texture coordinates are ((x + 5) / 30, (y + 5) / 30).
TEST(SkeletonClipping, TrianglesAreCutToAConcavePolygonEitherWayRound) {
  const std::vector<float> square = {-5, -5, 25, -5, 25, 25, -5, 25};
  const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const std::vector<uint16_t> triangles = {0, 1, 2, 2, 3, 0};
  std::vector<float> ell = {0, 0, 20, 0, 20, 10, 10, 10, 10, 20, 0, 20};
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
    std::vector<float> polygon = ell;
    if (reversed) {
      for (size_t i = 0; i < ell.size() / 2; ++i) {
        polygon[2 * i] = ell[ell.size() - 2 - 2 * i], polygon[2 * i + 1] = ell[ell.size() - 1 - 2 * i];
      }
    }
    skel::SkeletonClipper clipper;
    clipper.Begin(polygon);
    std::vector<float> positions, clippedUVs;
    clipper.Clip(square, uvs, triangles, positions, clippedUVs);
    ASSERT_EQ(positions.size() % 6, 0u);
    ASSERT_EQ(positions.size(), clippedUVs.size());
    float area = 0;
    for (size_t i = 0; i < positions.size(); i += 6) area += std::fabs(Area(positions, i));
    EXPECT_NEAR(area, 300, 1e-2);
    for (size_t i = 0; i < positions.size(); i += 2) {
      const float x = positions[i], y = positions[i + 1];
      EXPECT_TRUE(x >= -1e-4f && x <= 20.0001f && y >= -1e-4f && y <= 20.0001f && (x <= 10.0001f || y <= 10.0001f))
          << x << ", " << y;
      EXPECT_NEAR(clippedUVs[i], (x + 5) / 30, 1e-5);
      EXPECT_NEAR(clippedUVs[i + 1], (y + 5) / 30, 1e-5);
    }
    // A triangle in the L's notch is cut away whole.
    const std::vector<float> notch = {12, 12, 19, 12, 19, 19};
    clipper.Clip(notch, uvs, {0, 1, 2}, positions, clippedUVs);
    EXPECT_TRUE(positions.empty());
  }
}

// The bone at (5, 5) turned 90 and scaled 2 along x: (a b; c d) = (0 -1; 2 0).
// The point at (3, 0) on it is at (5, 5 + 2 x 3) = (5, 11); its direction
// (cos 45, sin 45) becomes (-sin 45, 2 cos 45), at atan2(2, -1) = 116.5651.
TEST(SkeletonAttachments, PointsAndClippingReadAndPointsTurnWithTheirBone) {
  Posed posed(
      R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 5, "y": 5, "rotation": 90, "scaleX": 2}],
    "slots": [{"name": "tip", "bone": "b", "attachment": "spot"}, {"name": "mask", "bone": "b", "attachment": "clip"},
              {"name": "last", "bone": "b"}],
    "skins": {"default": {"tip": {"spot": {"type": "point", "x": 3, "rotation": 45}},
                          "mask": {"clip": {"type": "clipping", "end": "last", "vertexCount": 3, "vertices": [0, 0, 4, 0, 0, 4]}}}}})");
  ASSERT_NE(posed.data, nullptr);
  posed.At(nullptr, 0);
  const skel::Attachment* spot = posed.skeleton->slots[0].attachment;
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->kind, skel::AttachmentKind::Point);
  float x, y, rotation;
  skel::PointAttachment_World(*spot, posed.Bone("b"), &x, &y, &rotation);
  EXPECT_NEAR(x, 5, 1e-4);
  EXPECT_NEAR(y, 11, 1e-4);
  EXPECT_NEAR(rotation, 116.5651f, 1e-3);
  const skel::Attachment* clip = posed.skeleton->slots[1].attachment;
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->kind, skel::AttachmentKind::Clipping);
  EXPECT_EQ(clip->endSlot, 2);
  std::string error;
  EXPECT_EQ(skel::SkeletonJson_Read(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
      "skins": {"default": {"s": {"c": {"type": "clipping", "end": "gone", "vertexCount": 3, "vertices": [0, 0, 1, 0, 0, 1]}}}}})",
                                    posed.atlas, &error),
            nullptr);
  EXPECT_NE(error.find("clipping c: end slot not found: gone"), std::string::npos) << error;
}

// --- Linked meshes ------------------------------------------------------------------------------

// A 10 x 10 square mesh "m" on bone b at (5, 0), keyed to move its corner
// (10, 10) by (4, 6); in slot s a mesh linked to it before it is read, on the
// right half of the page (u 0.5..1), following its keys, and one linked to
// that; in slot t two that keep to their own keys (as the older format and
// the newer one say so).
TEST(SkeletonLinkedMeshes, TakeTheParentsGeometryOnTheirOwnRegion) {
  Posed posed(R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 5}],
    "slots": [{"name": "s", "bone": "b", "attachment": "copy"}, {"name": "t", "bone": "b", "attachment": "own"}],
    "skins": {"default": {
      "s": {"copy": {"type": "linkedmesh", "parent": "m", "path": "half"},
            "m": {"type": "mesh", "path": "red", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
                  "vertices": [0, 0, 10, 0, 10, 10, 0, 10]},
            "again": {"type": "linkedmesh", "parent": "copy", "path": "red"}},
      "t": {"m": {"type": "mesh", "path": "red", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
                  "vertices": [0, 0, 10, 0, 10, 10, 0, 10]},
            "own": {"type": "linkedmesh", "parent": "m", "path": "half", "deform": false},
            "newer": {"type": "linkedmesh", "parent": "m", "path": "half", "timelines": false}}}},
    "animations": {"bend": {"deform": {"default": {
      "s": {"m": [{"time": 0, "offset": 4, "vertices": [4, 6]}]},
      "t": {"m": [{"time": 0, "offset": 4, "vertices": [4, 6]}]}}}}}})");
  ASSERT_NE(posed.data, nullptr);
  posed.At("bend", 0);
  const skel::Skin& skin = posed.data->skins[0];
  const skel::Attachment* copy = skin.Find(0, "copy");
  const skel::Attachment* again = skin.Find(0, "again");
  const skel::Attachment* parent = skin.Find(0, "m");
  ASSERT_TRUE(copy != nullptr && again != nullptr && parent != nullptr);
  EXPECT_EQ(copy->kind, skel::AttachmentKind::Mesh);
  EXPECT_EQ(copy->triangles, parent->triangles);
  EXPECT_EQ(copy->meshUVs, (std::vector<float>{0.5f, 0, 1, 0, 1, 1, 0.5f, 1}));
  EXPECT_EQ(again->meshUVs, parent->meshUVs);
  EXPECT_EQ(again->DeformKey(), parent);
  const struct {
    size_t slot;
    const char* name;
    std::vector<float> world;
  } cases[] = {
      {0, "copy", {5, 0, 15, 0, 19, 16, 5, 10}},
      {0, "again", {5, 0, 15, 0, 19, 16, 5, 10}},
      {1, "own", {5, 0, 15, 0, 15, 10, 5, 10}},
      {1, "newer", {5, 0, 15, 0, 15, 10, 5, 10}},
  };
  std::vector<float> world;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    skel::Slot& slot = posed.skeleton->slots[k.slot];
    slot.attachment = posed.skeleton->GetAttachment(int32_t(k.slot), k.name);
    skel::Slot_WorldVertices(*posed.skeleton, slot, world);
    ASSERT_EQ(world.size(), k.world.size());
    for (size_t i = 0; i < world.size(); ++i) EXPECT_NEAR(world[i], k.world[i], 1e-4) << i;
  }
  // A link to a mesh that is not there, or in a skin that is not, refuses
  // the file with the reason.
  const struct {
    const char *link, *reason;
  } broken[] = {
      {R"({"type": "linkedmesh", "path": "red", "parent": "gone"})", "linked mesh l: parent mesh not found: gone"},
      {R"({"type": "linkedmesh", "path": "red", "parent": "l"})", "linked mesh l: parent mesh not found: l"},
      {R"({"type": "linkedmesh", "path": "red", "parent": "m", "skin": "gone"})",
       "linked mesh l: skin not found: gone"},
  };
  for (const auto& k : broken) {
    SCOPED_TRACE(k.link);
    std::string error;
    const std::string json = std::string(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "skins": {"default": {"s": {"l": )") +
                             k.link + "}}}}";
    EXPECT_EQ(skel::SkeletonJson_Read(json, posed.atlas, &error), nullptr);
    EXPECT_NE(error.find(k.reason), std::string::npos) << error;
  }
}

// --- Events while mixing out ------------------------------------------------------------------

struct Heard {
  std::vector<std::string> names;
  static void Listen(void* owner, int32_t, const skel::Event& e) {
    static_cast<Heard*>(owner)->names.push_back(e.data->name);
  }
};

// "a" keys "step" at 0.3 and "b" keys "land" at 0.2; a mixes out into b.
TEST(SkeletonMixing, AnAnimationBeingMixedOutRaisesItsEvents) {
  Posed posed(R"({"bones": [{"name": "root"}], "events": {"step": {}, "land": {}},
    "animations": {"a": {"events": [{"time": 0.3, "name": "step"}]},
                   "b": {"events": [{"time": 0.2, "name": "land"}]}}})");
  ASSERT_NE(posed.data, nullptr);
  const skel::Animation *a = posed.data->FindAnimation("a"), *b = posed.data->FindAnimation("b");
  for (const float mix : {1.0f, 0.05f}) {
    SCOPED_TRACE(mix);
    Heard heard;
    skel::AnimationState state;
    state.listener = Heard::Listen;
    state.owner = &heard;
    state.mixes[{a, b}] = mix;
    state.SetAnimation(0, a, false);
    state.Update(0.1f);
    state.Apply(*posed.skeleton);
    state.SetAnimation(0, b, false);
    // a passes 0.3 while it fades (or, with the short mix, in the step
    // that ends its mix); b passes 0.2.
    state.Update(0.25f);
    state.Apply(*posed.skeleton);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"step", "land"}));
    state.Update(0.5f);
    state.Apply(*posed.skeleton);
    EXPECT_EQ(heard.names.size(), 2u);
  }
}

}  // namespace
