// Instance defaults, depth order, the image count and the motion rules.
#include <cmath>
#include <memory>
#include <vector>

#include "core/game_loading.h"
#include "assets/sprite.h"
#include "platform/frame_timer.h"
#include "world/world_run.h"
#include "world/room.h"
#include "world/movement.h"
#include "world/instance.h"
#include "world_fixture.h"

namespace {

class InstanceRecord : public WorldTest {};

TEST_F(InstanceRecord, NewInstanceDefaults) {
  AddObject(0, "obj");
  CInstance instance(10, 20, 100001, 0, false);
  EXPECT_EQ(instance.xstart, 10);
  EXPECT_EQ(instance.xprevious, 10);
  EXPECT_EQ(instance.ystart, 20);
  EXPECT_EQ(instance.yprevious, 20);
  EXPECT_EQ(instance.image_blend, 0xFFFFFFu);
  EXPECT_EQ(instance.gravity_direction, 270);
  for (int n = 0; n < 12; ++n) EXPECT_EQ(instance.GetAlarm(n), -1);
  EXPECT_EQ(instance.GetAlarm(12), -1);
  instance.SetAlarm(12, 5);  // ignored
  EXPECT_EQ(instance.GetAlarm(0), -1);
}

TEST_F(InstanceRecord, EqualDepthsKeepTheNewestLast) {
  AddObject(0, "obj");
  CInstance* first = Place(0, 5);
  CInstance* second = Place(0, 3);
  CInstance* third = Place(0, 5);
  InstanceList& list = Room_ActiveList();
  EXPECT_EQ(list.head, second);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->next, third);
  EXPECT_EQ(list.tail, third);
}

TEST_F(InstanceRecord, UnchangedPositionDoesNotMarkMoved) {
  AddObject(0, "obj");
  CInstance* instance = Place(0);
  instance->bboxDirty = 0;
  instance->SetPosition(instance->x, instance->y);
  EXPECT_EQ(instance->bboxDirty, 0);
  instance->SetPosition(1, 0);
  EXPECT_EQ(instance->bboxDirty, 1);
}

TEST_F(InstanceRecord, CopyKeepsItsOwnPathOrigin) {
  AddObject(0, "obj");
  CInstance* source = Place(0);
  source->pathOriginX = 50;
  source->alarms[2] = 9;
  CInstance copy(0, 0, 1, 0, false);
  copy.pathOriginX = 7;
  copy.CopyFrom(*source, false);
  EXPECT_EQ(copy.pathOriginX, 7);
  EXPECT_EQ(copy.alarms[2], 9);
  EXPECT_EQ(copy.id, source->id);
}

// The image count asks the skeleton area only of a skeleton sprite, or of an
// instance still holding a state (its sprite stopped being a skeleton), which
// the area then frees; other instances count their sprite's frames. The
// step's start wraps image_index by that count.
TEST_F(InstanceRecord, ImageCountAsksTheSkeletonAreaOnlyWhenItMust) {
  static int asked = 0;
  static CSkeletonInstance* const kState = reinterpret_cast<CSkeletonInstance*>(&asked);  // never looked into
  WorldSkeletonHooks& hooks = World_SkeletonHooks();
  const WorldSkeletonHooks saved = hooks;
  hooks.state = [](CInstance* in) -> CSkeletonInstance* {
    ++asked;
    const CSprite* sprite = Sprite_Get(in->sprite_index);
    if (sprite == nullptr || sprite->kind != SPRITE_KIND_SKELETON) {
      WorldSkeleton_Free(in);
      return nullptr;
    }
    WorldSkeleton_Adopt(in, kState);
    return kState;
  };
  hooks.free = [](CSkeletonInstance*) {};
  hooks.frameCount = [](const CSkeletonInstance&) { return 30; };
  auto plain = std::make_unique<CSprite>();
  plain->numFrames = 3;
  auto skeleton = std::make_unique<CSprite>();
  skeleton->numFrames = 1;
  skeleton->kind = SPRITE_KIND_SKELETON;
  const int32_t plainIndex = Sprite_Append(std::move(plain));
  const int32_t skeletonIndex = Sprite_Append(std::move(skeleton));
  AddObject(0, "obj");
  CInstance* in = Place(0);

  in->SetSpriteIndex(plainIndex);
  asked = 0;
  EXPECT_EQ(in->GetImageNumber(), 3);
  EXPECT_EQ(asked, 0);
  in->image_index = 2.5f;
  World_BeginStep();
  EXPECT_FLOAT_EQ(in->image_index, 0.5f);  // 3.5 wraps by 3 frames
  EXPECT_EQ(asked, 0);

  in->SetSpriteIndex(skeletonIndex);
  in->image_index = 2.5f;
  World_BeginStep();
  EXPECT_FLOAT_EQ(in->image_index, 3.5f);  // the skeleton's 30 frames
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(in->skeleton, kState);

  // The sprite is replaced by a plain one: the state left goes at the next count.
  Sprite_Get(skeletonIndex)->kind = 0;
  Sprite_Get(skeletonIndex)->numFrames = 2;
  in->image_index = 2.5f;
  World_BeginStep();
  EXPECT_FLOAT_EQ(in->image_index, 1.5f);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(in->skeleton, nullptr);
  EXPECT_EQ(in->GetImageNumber(), 2);
  EXPECT_EQ(asked, 2);

  in->sprite_index = 99;  // no such sprite
  EXPECT_EQ(in->GetImageNumber(), 0);
  EXPECT_EQ(asked, 2);
  hooks = saved;
  Sprite_ResetTable();
}

// The step's start wraps each instance by its own sprite's count, also when
// neighbours in the room's list show other sprites, none, or one that does
// not exist.
TEST_F(InstanceRecord, TheStepWrapsEachInstanceByItsOwnSpritesFrames) {
  auto three = std::make_unique<CSprite>();
  three->numFrames = 3;
  auto two = std::make_unique<CSprite>();
  two->numFrames = 2;
  const int32_t a = Sprite_Append(std::move(three));
  const int32_t b = Sprite_Append(std::move(two));
  AddObject(0, "obj");
  struct Case {
    int32_t sprite;
    float after;  // image_index 2.5 after one step at speed 1
  } const cases[] = {{a, 0.5f}, {a, 0.5f}, {b, 1.5f}, {a, 0.5f}, {-1, 3.5f}, {99, 3.5f}, {b, 1.5f}};
  std::vector<CInstance*> row;
  for (const Case& c : cases) {
    CInstance* in = Place(0);
    in->SetSpriteIndex(c.sprite);
    in->sprite_index = c.sprite;  // also one that does not exist
    in->image_index = 2.5f;
    row.push_back(in);
  }
  World_BeginStep();
  for (size_t i = 0; i < row.size(); ++i) EXPECT_FLOAT_EQ(row[i]->image_index, cases[i].after) << "instance " << i;
  Sprite_ResetTable();
}

// ---------------------------------------------------------------------------
// Motion

class Motion : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    AddObject(0, "obj");
    in = Place(0);
  }
  CInstance* in = nullptr;
};

TEST_F(Motion, SpeedAndDirectionFollowTheComponents) {
  struct Case {
    float h, v, direction, speed;
  } cases[] = {{3, -4, 53.130104f, 5}, {0, 2, 270, 2},  {0, -2, 90, 2},
               {0, 0, 0, 0},           {-1, 0, 180, 1}, {1, 1, 315, 1.4142135f}};
  for (const Case& c : cases) {
    in->hspeed = c.h, in->vspeed = c.v;
    in->ComputeSpeedDirection();
    EXPECT_NEAR(in->direction, c.direction, 1e-4) << c.h << "," << c.v;
    EXPECT_FLOAT_EQ(in->speed, c.speed);
  }
}

TEST_F(Motion, DirectionIsBroughtIntoRange) {
  struct Case {
    float set, stored;
  } cases[] = {{-30, 330}, {725, 5}, {720, 0}, {360, 0}, {90, 90}};
  for (const Case& c : cases) {
    in->SetDirection(c.set);
    EXPECT_FLOAT_EQ(in->direction, c.stored) << c.set;
  }
}

TEST_F(Motion, SpeedTwoUpIsExact) {
  in->SetDirection(90);
  in->SetSpeed(2);
  EXPECT_EQ(in->hspeed, 0);
  EXPECT_EQ(in->vspeed, -2);
}

TEST_F(Motion, FrictionStopsAtZero) {
  in->SetSpeed(2);
  in->SetFriction(3);
  in->ApplyFrictionGravity();
  EXPECT_EQ(in->speed, 0);
  EXPECT_EQ(in->hspeed, 0);
}

TEST_F(Motion, GravityAddsMotionDownwards) {
  in->SetGravity(0.5f);
  in->ApplyFrictionGravity();
  in->ApplyFrictionGravity();
  EXPECT_FLOAT_EQ(in->vspeed, 1);
  EXPECT_FLOAT_EQ(in->direction, 270);
}

TEST_F(Motion, SnapGoesToTheEvenNeighbourOnHalves) {
  struct Case {
    float x, snapped;
  } cases[] = {{14, 10}, {25, 20}, {35, 40}, {16, 20}};
  for (const Case& c : cases) {
    in->SetPosition(c.x, 0);
    Command_MoveSnap(in, 10, 0);
    EXPECT_EQ(in->x, c.snapped) << c.x;
  }
}

// A straight path from (0, 0) to (100, 0), and one of no length.
class PathMotion : public Motion {
 protected:
  void SetUp() override {
    Motion::SetUp();
    straight_ = Path_Add();
    Path_Data(straight_)->SetClosed(false);
    Path_Data(straight_)->AddPoint(0, 0, 100);
    Path_Data(straight_)->AddPoint(100, 0, 100);
    empty_ = Path_Add();
    Path_Data(empty_)->AddPoint(0, 0, 100);
  }
  void TearDown() override {
    Path_FreeAll();
    Motion::TearDown();
  }
  int32_t straight_ = -1, empty_ = -1;
};

TEST_F(PathMotion, AZeroLengthPathIsNoPath) {
  in->StartPath(empty_, 1, 1, 0, true, 0);
  EXPECT_EQ(in->path_index, -1);
}

TEST_F(PathMotion, StopAtTheEndReportsOnce) {
  in->StartPath(straight_, 30, 1, 0, false, 0);
  int ends = 0;
  for (int i = 0; i < 6; ++i) ends += in->AdvancePath();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(in->path_position, 1);
  EXPECT_EQ(in->path_index, -1);
  EXPECT_EQ(in->x, 100);
}

TEST_F(PathMotion, AfterAStepTheSpeedsReadZeroAndDirectionAlongThePath) {
  in->StartPath(straight_, 10, 1, 0, true, 0);
  in->AdvancePath();
  EXPECT_EQ(in->hspeed, 0);
  EXPECT_EQ(in->vspeed, 0);
  EXPECT_EQ(in->speed, 0);
  EXPECT_EQ(in->direction, 0);
  EXPECT_EQ(in->x, 10);
}

TEST_F(PathMotion, ReverseTurnsAtTheEnd) {
  in->StartPath(straight_, 60, 1, 0, true, 3);
  in->AdvancePath();
  in->AdvancePath();
  EXPECT_NEAR(in->path_position, 0.8f, 1e-6);
  EXPECT_LT(in->path_speed, 0);
}

}  // namespace

namespace {

// Through the path table itself: an absolute start places the instance on
// the path's first point and a step moves it along the path.
TEST_F(Motion, FollowsAPathOfThePathTable) {
  const int32_t path = Path_Add();
  Path_Data(path)->SetClosed(false);
  Path_Data(path)->AddPoint(10, 20, 100);
  Path_Data(path)->AddPoint(110, 20, 100);
  in->StartPath(path, 25, 1, 0, false, 0);
  EXPECT_EQ(in->x, 10);
  EXPECT_EQ(in->y, 20);
  EXPECT_FALSE(in->AdvancePath());
  EXPECT_FLOAT_EQ(in->x, 35);
  EXPECT_FLOAT_EQ(in->path_position, 0.25f);
  Path_FreeAll();
}

// A second-generation sprite plays at its own speed: frames per game frame,
// or frames per second over the main frame timer's rate. First-generation
// games and instances without a sprite move by image_speed alone.
TEST_F(InstanceRecord, AnimationFollowsTheSpritesPlaybackSpeed) {
  struct Case {
    bool secondGeneration;
    int32_t speedType;
    float playbackSpeed;
    double timerRate;
    float expected;  // image_index after one step from 0 with image_speed 0.5
  };
  const Case cases[] = {
      {false, 1, 3.0f, 60, 0.5f},  {true, 1, 3.0f, 60, 1.5f},
      {true, 0, 30.0f, 60, 0.25f}, {true, 0, 30.0f, 0, 0.5f},  // no target: the timer's rate is 30
      {true, 0, 15.0f, 30, 0.25f},
  };
  AddObject(0, "obj");
  for (const Case& c : cases) {
    auto sprite = std::make_unique<CSprite>();
    sprite->numFrames = 4;
    sprite->playbackSpeedType = c.speedType;
    sprite->playbackSpeed = c.playbackSpeed;
    const int32_t index = Sprite_Append(std::move(sprite));
    Game_SettingsToFill().secondGeneration = c.secondGeneration;
    FrameTimer_SetFPS(FrameTimer_Main(), c.timerRate);
    CInstance* in = Place(0);
    in->SetSpriteIndex(index);
    in->image_index = 0;
    in->image_speed = 0.5f;
    Instance_AdvanceAnimation(in);
    EXPECT_FLOAT_EQ(in->image_index, c.expected)
        << "second generation " << c.secondGeneration << " type " << c.speedType << " rate " << c.timerRate;
  }
  Game_SettingsToFill().secondGeneration = false;
  FrameTimer_SetFPS(FrameTimer_Main(), 0);
  Sprite_ResetTable();
}

}  // namespace
