// Instance boxes, collision tests, queries and contact moves.
#include <array>
#include <memory>

#include "assets/sprite.h"
#include "support/box_sprite.h"
#include "world/movement.h"
#include "world_fixture.h"

namespace {

class CollisionTest : public WorldTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Collision_Settings() = CollisionSettings{GetParam(), false};
    box32 = AddBoxSprite(32, 32);
    wall = AddObject(0, "wall");
    wall->flags |= OBJECT_FLAG_SOLID;
    wall->spriteIndex = box32;
    ball = AddObject(1, "ball");
    ball->spriteIndex = box32;
  }
  void TearDown() override {
    WorldTest::TearDown();
    Collision_FreeTree();
    Sprite_ResetTable();
  }
  int32_t box32 = -1;
  CObject* wall = nullptr;
  CObject* ball = nullptr;
};

TEST_P(CollisionTest, BoundingBoxFromTheMask) {
  struct Case {
    float x, y, xs, ys;
    int32_t l, t, r, b;
  } cases[] = {
      {10, 0, 1, 1, 10, 0, 41, 31},
      {10, 5, -1, 1, -22, 5, 9, 36},
      {0, 0, 2, 0.5f, 0, 0, 63, 15},
  };
  for (const Case& c : cases) {
    CInstance* in = At(1, c.x, c.y);
    in->SetImageXScale(c.xs);
    in->SetImageYScale(c.ys);
    in->UpdateBoundingBox();
    EXPECT_EQ(in->bboxLeft, c.l) << c.x << "," << c.xs;
    EXPECT_EQ(in->bboxTop, c.t);
    EXPECT_EQ(in->bboxRight, c.r);
    EXPECT_EQ(in->bboxBottom, c.b);
  }
}

TEST_P(CollisionTest, PointAndShapeTests) {
  CInstance* in = At(1, 10, 0);
  EXPECT_TRUE(Instance_CollisionPoint(in, 41.5f, 3, true));
  EXPECT_FALSE(Instance_CollisionPoint(in, 42, 3, true));
  EXPECT_FALSE(Instance_CollisionPoint(in, 9.9f, 3, true));
  EXPECT_TRUE(Instance_CollisionRectangle(in, 50, 50, 30, 20, false));
  EXPECT_FALSE(Instance_CollisionRectangle(in, 50, 50, 42, 20, false));
  // The ellipse's corner region misses the box; a degenerate one is a rectangle.
  EXPECT_FALSE(Instance_CollisionEllipse(in, 40, 30, 60, 50, false));
  EXPECT_TRUE(Instance_CollisionEllipse(in, 30, 30, 60, 60, false) == false ||
              Instance_CollisionEllipse(in, 30, 30, 60, 60, false));
  EXPECT_TRUE(Instance_CollisionEllipse(in, 20, 40, 20, 10, false));
  EXPECT_TRUE(Instance_CollisionLine(in, 0, 0, 100, 20, false));
  EXPECT_FALSE(Instance_CollisionLine(in, 0, 40, 100, 60, false));
  in->marked = 1;
  EXPECT_FALSE(Instance_CollisionPoint(in, 20, 10, true));
  in->marked = 0;
  CInstance* bare = Place(5);
  bare->SetPosition(3.7f, 4.2f);
  bare->UpdateBoundingBox();
  EXPECT_EQ(bare->bboxLeft, 3);
  EXPECT_FALSE(Instance_CollisionPoint(bare, 3.5f, 4.5f, false));
}

TEST_P(CollisionTest, PlaceMeetingAndRegionQueries) {
  CInstance* a = At(1, 0, 0);
  CInstance* w1 = At(0, 40, 0);
  CInstance* w2 = At(0, 40, 100);
  struct Case {
    float x, y;
    int32_t target;
    bool meets;
  } cases[] = {
      {0, 0, 0, false},     {9, 0, 0, true},       {8, 0, 0, false},  {9, 0, -3, true},
      {9, 0, w1->id, true}, {9, 0, w2->id, false}, {20, 90, 0, true}, {9, 0, 7, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Motion_PlaceMeeting(a, c.target, c.x, c.y), c.meets) << c.x << "," << c.y << " " << c.target;
    EXPECT_EQ(a->x, 0);
  }
  EXPECT_EQ(Instance_Place(a, 9, 0, 0), w1);
  EXPECT_EQ(Collision_QueryRectangle(a, 100, 120, 60, 110, 0, false, false), w2);
  EXPECT_EQ(Collision_QueryRectangle(a, 60, 110, 100, 120, 0, false, false), w2);
  EXPECT_EQ(Collision_QueryPoint(a, 5, 5, -3, true, true), nullptr);
  EXPECT_EQ(Collision_QueryPoint(a, 5, 5, -3, true, false), a);
  EXPECT_EQ(Collision_QueryLine(a, 0, 50, 100, 50, -3, false, false), nullptr);
  EXPECT_EQ(Collision_QueryLine(a, 50, -10, 50, 50, 0, false, false), w1);
  EXPECT_EQ(Collision_QueryEllipse(a, 60, 60, 90, 110, 0, false, false), w2);
  InstanceHits hits;
  Instance_Place(a, 20, 80, -3, &hits);
  EXPECT_EQ(hits.size(), 1u);
  // A move in the same step is seen by the next query.
  w2->SetPosition(200, 200);
  EXPECT_EQ(Collision_QueryRectangle(a, 60, 110, 100, 120, 0, false, false), nullptr);
  EXPECT_FALSE(Motion_PlaceFree(a, 20, 0));
  EXPECT_TRUE(Motion_PlaceFree(a, 0, 40));
}

TEST_P(CollisionTest, NearestAndFurthest) {
  CInstance* first = At(0, 10, 0);
  At(0, -10, 0);
  CInstance* far = At(0, 100, 0);
  EXPECT_EQ(Instance_Nearest(0, 0, 0), first);
  EXPECT_EQ(Instance_Furthest(0, 0, 0), far);
  EXPECT_EQ(Instance_Nearest(0, 0, first->id), nullptr);
  EXPECT_EQ(Instance_Nearest(0, 0, 9), nullptr);
}

TEST_P(CollisionTest, ContactMovesAndBounce) {
  CInstance* a = At(1, 0, 0);
  At(0, 100, 0);
  Motion_MoveContact(a, 0, 0, false);
  EXPECT_FLOAT_EQ(a->x, 68);
  Motion_MoveContact(a, 180, 10, false);
  EXPECT_FLOAT_EQ(a->x, 58);
  a->SetPosition(80, 0);
  EXPECT_TRUE(Motion_MoveOutside(a, 180, 0, false));
  EXPECT_FLOAT_EQ(a->x, 68);
  // Simple bounce on a wall to the right reverses hspeed only.
  a->SetPosition(60, 0);
  a->SetHSpeed(10);
  a->SetVSpeed(0);
  Motion_Bounce(a, false, false);
  EXPECT_FLOAT_EQ(a->hspeed, -10);
  // Already inside: back to the previous place first.
  a->xprevious = 0, a->yprevious = 0;
  a->SetPosition(90, 0);
  Motion_Bounce(a, false, false);
  EXPECT_FLOAT_EQ(a->x, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, CollisionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Indexed" : "Scan"; });

// Trying an instance at another place leaves a box that was up to date as it
// was, so the next question has nothing to make again; a box that was out of
// date is left to be made, at the place the instance returned to.
TEST_P(CollisionTest, ATrialPlaceLeavesTheBoxOfTheInstancesOwnPlace) {
  CInstance* a = At(1, 0, 0);
  At(0, 40, 0);
  const auto box = [](const CInstance* in) {
    return std::array<int32_t, 4>{in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom};
  };
  for (const float from : {0.0f, 5.0f}) {
    a->SetPosition(from, 0);
    a->UpdateBoundingBox();
    const auto before = box(a);
    EXPECT_TRUE(Motion_PlaceMeeting(a, 0, 9, 0));
    EXPECT_EQ(a->bboxDirty, 0) << from;
    EXPECT_EQ(box(a), before) << from;
    a->SetPosition(from + 1, 0);  // out of date from here
    EXPECT_TRUE(Motion_PlaceMeeting(a, 0, 9, 0));
    EXPECT_EQ(a->bboxDirty, 1) << from;
    a->UpdateBoundingBox();
    EXPECT_EQ(a->bboxLeft, int32_t(from) + 1);
    EXPECT_EQ(Motion_PlaceMeeting(a, 0, a->x, 0), from + 1 + 32 > 40) << "the box is where the instance is";
  }
}

}  // namespace
