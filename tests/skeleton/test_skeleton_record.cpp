// The skeleton runtime and the per-instance record without a window: atlas
// text, skeleton JSON, frames mapped to animation time, track frames,
// attachments, flips and bounding polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "assets/sprite.h"
#include "core/game_loading.h"
#include "core/program.h"
#include "platform/frame_timer.h"
#include "skeleton/skeleton_instance.h"

namespace {

const char* kRecordAtlas =
    "page.png\nsize: 16, 8\nformat: RGBA8888\n"
    "red\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n"
    "blue\n  rotate: true\n  xy: 8, 0\n  size: 8, 4\n";

// One bone with a box; "walk" turns the root 360 degrees over one second.
const char* kJson = R"({
  "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "x": 5}],
  "slots": [{"name": "body", "bone": "hip", "attachment": "body"}, {"name": "hit", "bone": "hip", "attachment": "box"}],
  "skins": {"default": {"body": {"body": {"path": "red", "width": 8, "height": 8}},
                        "hit": {"box": {"type": "boundingbox", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}}}},
  "animations": {"walk": {"bones": {"hip": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 30}]}}}}
})";

class SkeletonRecord : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(skel::Atlas_Read(kRecordAtlas, atlas, &error)) << error;
    data = skel::SkeletonJson_Read(kJson, atlas, &error);
    ASSERT_NE(data, nullptr) << error;
    record = std::make_unique<CSkeletonInstance>(data.get());
  }

  float TrackTime() const { return record->state.Track(0)->time; }

  skel::Atlas atlas;
  std::unique_ptr<skel::SkeletonData> data;
  std::unique_ptr<CSkeletonInstance> record;
};

TEST(SkeletonAtlas, PagesRegionsAndRotation) {
  skel::Atlas atlas;
  std::string error;
  ASSERT_TRUE(skel::Atlas_Read(kRecordAtlas, atlas, &error)) << error;
  ASSERT_EQ(atlas.pages.size(), 1u);
  EXPECT_EQ(atlas.pages[0].width, 16);
  const skel::AtlasRegion* blue = atlas.FindRegion("blue");
  ASSERT_NE(blue, nullptr);
  // Rotated: it covers 4 x 8 texels of the page.
  EXPECT_FLOAT_EQ(blue->u, 0.5f);
  EXPECT_FLOAT_EQ(blue->u2, 0.75f);
  EXPECT_FLOAT_EQ(blue->v2, 1.0f);
  EXPECT_FALSE(skel::Atlas_Read("page.png\nsize: 16, x\n", atlas, &error));
  EXPECT_NE(error.find("page size"), std::string::npos) << error;
}

TEST_F(SkeletonRecord, FramesStepTheAnimationForwardAndBack) {
  ASSERT_EQ(record->GetFrameCount(0), 30);
  struct Step {
    int32_t from, to;
    float seconds;  // the track time moves by this
  };
  // From the last frame to frame 0 is one frame on; back three frames plays
  // time backwards; a whole loop later is no move at all.
  for (const Step s : {Step{29, 0, 1 / 30.0f}, Step{10, 7, -3 / 30.0f}, Step{5, 35, 0.0f}}) {
    SCOPED_TRACE(s.from);
    record->Update(s.from, 0, 0, 1, 1, 0, nullptr);
    const float before = TrackTime();
    record->Update(s.to, 1, 0, 1, 1, 0, nullptr);  // x changes, so it poses
    EXPECT_NEAR(TrackTime() - before, s.seconds, 1e-5);
  }
}

// Frames count by the game's clock: with no room 30 a second; in a
// second-generation game the main frame timer's target, whatever the frames
// the loop measured.
TEST_F(SkeletonRecord, FrameCountsFollowTheGamesClock) {
  EXPECT_EQ(record->GetAnimationFrames("walk"), 30);
  Game_SettingsToFill().secondGeneration = true;
  FrameTimer_SetFPS(FrameTimer_Main(), 60);
  Game_SetFramesLastSecond(12);
  EXPECT_EQ(record->GetAnimationFrames("walk"), 60);
  EXPECT_EQ(record->GetFrameCount(0), 60);
  Game_SettingsToFill().secondGeneration = false;
  FrameTimer_SetFPS(FrameTimer_Main(), 0);
  Game_SetFramesLastSecond(0);
  const int32_t roomSpeed = 45;
  Game_SetRoomSpeedSource(&roomSpeed);
  EXPECT_EQ(record->GetAnimationFrames("walk"), 45);
  Game_SetRoomSpeedSource(nullptr);
}

TEST_F(SkeletonRecord, TrackFramesWrapAndMarkTheRecord) {
  record->SetTrackFrame(0, 45);
  EXPECT_FLOAT_EQ(TrackTime(), 0.5f);
  EXPECT_TRUE(record->dirty);
  EXPECT_FLOAT_EQ(record->GetTrackFrame(0), 15.0f);
  EXPECT_FLOAT_EQ(record->GetTrackFrame(3), 0.0f);  // no such track
  EXPECT_EQ(record->GetAnimationFrames("walk"), 30);
  EXPECT_EQ(record->GetAnimationFrames("run"), 0);
  EXPECT_FALSE(record->SetAnimation("run"));  // changes nothing
  EXPECT_EQ(record->GetAnimationName(0), "walk");
}

TEST_F(SkeletonRecord, NegativeScaleFlipsAndKeepsAPositiveRootScale) {
  record->Update(0, 50, 60, -2, 1, 0, nullptr);
  EXPECT_TRUE(record->skeleton->flipX);
  EXPECT_FALSE(record->skeleton->flipY);
  EXPECT_FLOAT_EQ(record->skeleton->bones[0].scaleX, 2.0f);
  // The hip sits 5 units along the flipped x axis, twice scaled.
  EXPECT_FLOAT_EQ(record->skeleton->bones[1].worldX, 40.0f);
}

TEST_F(SkeletonRecord, AttachmentsBySkinAndEmptiedSlots) {
  EXPECT_EQ(record->GetAttachmentName("body"), "body");
  record->SetAttachment("body", nullptr, false);
  EXPECT_EQ(record->GetAttachmentName("body"), "");
  record->SetAttachment("body", "body", false);
  EXPECT_EQ(record->GetAttachmentName("body"), "body");
  record->SetAttachment("body", "nothing", false);  // unknown: unchanged
  EXPECT_EQ(record->GetAttachmentName("body"), "body");
  record->SetAttachment("nope", nullptr, false);  // unknown slot: nothing
  EXPECT_TRUE(record->HasAttachment("hit", "box"));
  EXPECT_FALSE(record->HasAttachment("body", "box"));
}

TEST_F(SkeletonRecord, BoundingPolygonsAnswerPointsLinesAndRectangles) {
  EXPECT_TRUE(record->CollidePoint(0, 100, 100, 1, 1, 0, 105, 100));  // the box is around (105, 100)
  EXPECT_FALSE(record->CollidePoint(0, 100, 100, 1, 1, 0, 130, 100));
  EXPECT_TRUE(record->CollideLine(0, 100, 100, 1, 1, 0, 80, 100, 130, 100));
  // A rectangle wholly around the box, clear of its diagonal, crosses no edge.
  EXPECT_FALSE(record->CollideRectangle(0, 100, 100, 1, 1, 0, 50, 80, 200, 300));
  EXPECT_TRUE(record->CollideRectangle(0, 100, 100, 1, 1, 0, 100, 95, 150, 105));
  int32_t box[4];
  ASSERT_TRUE(record->GetBoundingBox(box, 0, 100, 100, 1, 1, 0));
  EXPECT_EQ(box[0], 95);
  EXPECT_EQ(box[3], 110);
  std::string name;
  std::vector<float> points;
  ASSERT_TRUE(record->GetBounds(0, &name, &points));
  EXPECT_EQ(name, "box");
  EXPECT_EQ(points.size(), 8u);
  EXPECT_FALSE(record->GetBounds(1, &name, &points));
}

// The box spans 95..115 around the hip at (100, 100); half size 97.5..107.5.
TEST_F(SkeletonRecord, EllipsesCountOnlyTheirOwnPixels) {
  EXPECT_TRUE(record->CollideEllipse(0, 100, 100, 1, 1, 0, 110, 95, 130, 105));
  EXPECT_FALSE(record->CollideEllipse(0, 100, 100, 1, 1, 0, 200, 200, 220, 220));
  // The rectangle overlaps the box's corner; the ellipse inside it does not.
  EXPECT_FALSE(record->CollideEllipse(0, 100, 100, 1, 1, 0, 112, 107, 145, 140));
  // At half size the right side of the polygon collides as the left does.
  EXPECT_TRUE(record->CollideEllipse(0, 100, 100, 0.5f, 0.5f, 0, 105, 98, 115, 102));
  EXPECT_TRUE(record->CollideEllipse(0, 100, 100, 0.5f, 0.5f, 0, 88, 98, 98, 102));
  // Twice the size: 90..130.
  EXPECT_TRUE(record->CollideEllipse(0, 100, 100, 2, 2, 0, 125, 95, 135, 105));
  EXPECT_FALSE(record->CollideEllipse(0, 100, 100, 2, 2, 0, 135, 95, 145, 105));
}

TEST_F(SkeletonRecord, SkeletonsCollideWhereTheirEdgesCross) {
  CSkeletonInstance other(data.get());
  EXPECT_TRUE(record->CollideSkeleton(0, 100, 100, 1, 1, 0, other, 0, 115, 100, 1, 1, 0));
  EXPECT_FALSE(record->CollideSkeleton(0, 100, 100, 1, 1, 0, other, 0, 125, 100, 1, 1, 0));
  // The other's frame counts: at frame 15 its hip has walked 15 units on.
  EXPECT_TRUE(record->CollideSkeleton(0, 100, 100, 1, 1, 0, other, 15, 100, 100, 1, 1, 0));
  // One polygon wholly inside the other crosses no edge.
  EXPECT_FALSE(record->CollideSkeleton(0, 100, 100, 1, 1, 0, other, 0, 100, 100, 0.5f, 0.5f, 0));
}

TEST_F(SkeletonRecord, SpriteMasksAreSolidWhereTheirBitsAre) {
  CSprite sprite;
  sprite.width = sprite.height = 8;
  sprite.numFrames = 3;
  // Without masks the whole frame is solid: at 113 it reaches into the box.
  const int32_t near[4] = {113, 100, 120, 107}, far[4] = {116, 100, 123, 107};
  EXPECT_TRUE(record->CollideSpriteMask(0, 100, 100, 1, 1, 0, &sprite, near, 0, 113, 100, 1, 1, 0));
  EXPECT_FALSE(record->CollideSpriteMask(0, 100, 100, 1, 1, 0, &sprite, far, 0, 116, 100, 1, 1, 0));
  // Two masks: column 7 solid in the first, column 0 in the second; frame 3 uses the second.
  sprite.masks.assign(2, CollisionMask{64, std::vector<uint8_t>(64, 0)});
  for (int32_t row = 0; row < 8; ++row) {
    sprite.masks[0].bits[size_t(row * 8 + 7)] = 1;
    sprite.masks[1].bits[size_t(row * 8)] = 1;
  }
  sprite.masksReady = true;
  const int32_t box[4] = {110, 100, 117, 107};
  EXPECT_FALSE(record->CollideSpriteMask(0, 100, 100, 1, 1, 0, &sprite, box, 0, 110, 100, 1, 1, 0));
  EXPECT_TRUE(record->CollideSpriteMask(0, 100, 100, 1, 1, 0, &sprite, box, 3, 110, 100, 1, 1, 0));
  sprite.numFrames = 0;  // a sprite without frames never collides
  EXPECT_FALSE(record->CollideSpriteMask(0, 100, 100, 1, 1, 0, &sprite, box, 3, 110, 100, 1, 1, 0));
}

TEST_F(SkeletonRecord, ACopyIsPosedLikeItsSource) {
  record->SetMix("walk", "walk", 0.25f);
  record->drawCollision = true;
  record->Update(15, 100, 100, 1, 1, 0, nullptr);
  std::unique_ptr<CSkeletonInstance> copy = CSkeletonInstance::CopyFrom(*record);
  EXPECT_EQ(copy->GetAnimationName(0), "walk");
  EXPECT_TRUE(copy->drawCollision);
  EXPECT_EQ(copy->state.mixes, record->state.mixes);
  int32_t box[4], copyBox[4];
  ASSERT_TRUE(record->GetBoundingBox(box, 15, 100, 100, 1, 1, 0));
  ASSERT_TRUE(copy->GetBoundingBox(copyBox, 15, 100, 100, 1, 1, 0));
  EXPECT_EQ(copyBox[0], box[0]);
  EXPECT_EQ(copyBox[2], box[2]);
}

TEST(SkeletonJson, RefusalsNameTheirReason) {
  skel::Atlas atlas;
  std::string error;
  ASSERT_TRUE(skel::Atlas_Read(kRecordAtlas, atlas, &error));
  const std::pair<const char*, const char*> cases[] = {
      {"[1, 2]", "not a JSON object"},
      {R"({"bones": []})", "no bones"},
      {R"({"bones": [{"name": "root"}, {"name": "a"}]})", "has no parent"},
      {R"({"bones": [{"name": "root", "x": "far"}]})", "\"x\" is not a number"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"b": {}}}}})", "bone not found: b"},
      {R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate": [{"time": 1}, {"time": 0}]}}}}})",
       "out of time order"},
  };
  for (const auto& [json, reason] : cases) {
    SCOPED_TRACE(json);
    EXPECT_EQ(skel::SkeletonJson_Read(json, atlas, &error), nullptr);
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace

namespace {

// Damaged copies of the texts (bytes replaced, cut short) read or are
// refused, never more: ASan watches every read.
TEST(SkeletonJson, DamagedTextsReadOrAreRefused) {
  std::mt19937 random(35);
  skel::Atlas atlas;
  std::string error;
  ASSERT_TRUE(skel::Atlas_Read(kRecordAtlas, atlas, &error));
  const std::string json = kJson;
  const std::string specials = "{}[]\",:0-9e.";
  for (int round = 0; round < 400; ++round) {
    std::string damaged = json.substr(0, json.size() - random() % 8);
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = specials[random() % specials.size()];
    auto data = skel::SkeletonJson_Read(damaged, atlas, &error);
    if (data != nullptr) {
      CSkeletonInstance r(data.get());
      r.Update(3, 10, 10, 1, 1, 0, nullptr);  // a skeleton that reads also poses
    }
    skel::Atlas other;
    std::string atlasText = kRecordAtlas;
    atlasText[random() % atlasText.size()] = specials[random() % specials.size()];
    skel::Atlas_Read(atlasText, other, &error);
  }
}

}  // namespace
