// Step planners, the paths they record, and the motion, distance and motion
// grid builtins, in both collision modes.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/builtins.h"
#include "ds/ds.h"
#include "ds/containers.h"
#include "stdlib/random.h"
#include "support/box_sprite.h"
#include "support/builtin_call.h"
#include "world/movement.h"
#include "world/world_run.h"
#include "world/motion_grid.h"
#include "world/room.h"
#include "world_fixture.h"

namespace {

class Planning : public WorldTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Collision_Settings() = CollisionSettings{GetParam(), false};
    Motion_PotentialSettings() = PotentialSettings{};
    box32 = AddSprite(BBox{0, 0, 31, 31}, 32);
    wall = AddObject(0, "wall");
    wall->flags |= OBJECT_FLAG_SOLID;
    wall->spriteIndex = box32;
    ball = AddObject(1, "ball");
    ball->spriteIndex = box32;
    AddObject(2, "ghost")->spriteIndex = box32;  // neither solid nor a ball
    auto room = std::make_unique<CRoom>();
    room->width = 320;
    room->height = 240;
    CRoom* current = room.get();
    Room_SetTemplate(0, std::move(room));
    Room_SetCurrent(0, current);
    InitMotionAndCollisionFunctions();
  }
  void TearDown() override {
    Builtin_Free();
    Room_SetCurrent(-1, nullptr);
    Room_FreeAll();
    MPGrid_FreeAll();
    MPGrid_Services() = MotionGridServices{};
    DS_DestroyAll();
    Path_FreeAll();
    Motion_PotentialSettings() = PotentialSettings{};
    WorldTest::TearDown();
    Collision_FreeTree();
    Sprite_ResetTable();
  }
  static int32_t AddSprite(BBox box, int32_t width) { return AddBoxSprite(width, 32, box); }
  // A solid wall covering the whole room and more.
  CInstance* BigWall() {
    CInstance* w = At(0, -64, -64);
    w->SetImageXScale(16);
    w->SetImageYScale(16);
    return w;
  }
  double Call(const char* name, std::vector<Value> args, CInstance* self = nullptr, CInstance* other = nullptr) {
    return CallBuiltinReal(name, args, self, other);
  }
  // Every recorded point of `path` is a free place for `self`.
  static void ExpectPointsFree(CInstance* self, const CPath& path) {
    for (int32_t i = 0; i < path.Count(); ++i) {
      const PathPoint p = path.GetPoint(i);
      EXPECT_TRUE(Motion_PlaceFree(self, p.x, p.y)) << "point " << i << " at " << p.x << "," << p.y;
      EXPECT_EQ(p.speed, 100);
    }
  }
  int32_t box32 = -1;
  CObject* wall = nullptr;
  CObject* ball = nullptr;
};

TEST_P(Planning, RegisteredInTheFamilyOrder) {
  // clang-format off
  const char* names[] = {
      "move_random", "place_free", "place_empty", "place_meeting", "place_snapped", "move_snap",
      "move_towards_point", "move_contact", "move_contact_solid", "move_contact_all", "move_outside_solid",
      "move_outside_all", "move_bounce", "move_bounce_solid", "move_bounce_all", "move_wrap", "motion_set",
      "motion_add", "distance_to_point", "distance_to_object", "path_start", "path_end", "mp_linear_step",
      "mp_potential_step", "mp_linear_step_object", "mp_potential_step_object", "mp_potential_settings",
      "mp_linear_path", "mp_potential_path", "mp_linear_path_object", "mp_potential_path_object", "mp_grid_create",
      "mp_grid_destroy", "mp_grid_clear_all", "mp_grid_clear_cell", "mp_grid_clear_rectangle", "mp_grid_add_cell",
      "mp_grid_get_cell", "mp_grid_add_rectangle", "mp_grid_add_instances", "mp_grid_path", "mp_grid_draw",
      "mp_grid_to_ds_grid", "collision_point",
  };
  // clang-format on
  ExpectRegisteredInOrder(names);
  ExpectBuiltinEntries({
      {"move_random", 2, false},
      {"path_end", 0, false},
      {"mp_linear_path", 5, true},
      {"mp_potential_path", 6, true},
      {"mp_grid_create", 6, true},
      {"mp_grid_to_ds_grid", 1, true},
      {"mp_potential_settings", 4, false},
  });
}

TEST_P(Planning, PointDirection) {
  struct Case {
    float x2, y2, expect;
  } cases[] = {{10, 0, 0}, {0, -10, 90},  {-10, 0, 180}, {0, 10, 270},
               {0, 0, 0},  {10, -10, 45}, {10, 10, 315}, {-10, 10, 225}};
  for (const Case& c : cases) EXPECT_NEAR(Motion_PointDirection(0, 0, c.x2, c.y2), c.expect, 1e-4) << c.x2 << c.y2;
}

TEST_P(Planning, PotentialSettingsAreRaisedToOne) {
  const PotentialSettings& s = Motion_PotentialSettings();
  EXPECT_EQ(s.maxRotation, 30);
  EXPECT_EQ(s.rotationStep, 10);
  EXPECT_EQ(s.aheadSteps, 3);
  EXPECT_EQ(s.rotateOnSpot, 1);
  Call("mp_potential_settings", {0, 0, 0, 0});
  EXPECT_EQ(s.maxRotation, 1);
  EXPECT_EQ(s.rotationStep, 1);
  EXPECT_EQ(s.aheadSteps, 1);
  EXPECT_EQ(s.rotateOnSpot, 0);
  Call("mp_potential_settings", {45, 5, 2.5, 1});
  EXPECT_EQ(s.maxRotation, 45);
  EXPECT_EQ(s.rotationStep, 5);
  EXPECT_EQ(s.aheadSteps, 2.5f);
  EXPECT_EQ(s.rotateOnSpot, 1);
}

TEST_P(Planning, PlaceSnapped) {
  CInstance* a = At(1, 0, 0);
  struct Case {
    float x, y, hsnap, vsnap;
    double expect;
  } cases[] = {
      {13.7f, 5.2f, 0, 0, 1}, {32.0004f, 48, 16, 16, 1}, {33, 48, 16, 16, 0},   {32, 47, 16, 16, 0},
      {32, 7, 16, 0, 1},      {3, 47.9995f, -5, 16, 1},  {-48, -16, 16, 16, 1}, {31.998f, 0, 16, 16, 0},
  };
  for (const Case& c : cases) {
    a->SetPosition(c.x, c.y);
    EXPECT_EQ(Call("place_snapped", {c.hsnap, c.vsnap}, a), c.expect) << c.x << "," << c.y;
  }
  EXPECT_EQ(Call("place_snapped", {0, 0}), 0) << "no calling instance";
}

TEST_P(Planning, MoveWrap) {
  CInstance* a = At(1, 0, 0);
  struct Case {
    bool hor, vert;
    float margin, x, y, ex, ey;
  } cases[] = {
      {true, false, 0, -1, 10, 319, 10},         {true, false, 10, -5, 10, -5, 10},
      {true, false, 10, -11, 10, 329, 10},       {true, false, 0, 321, -5, 1, -5},
      {false, true, 0, 5, -1, 5, 239},           {true, true, 0, -1, 250, 319, 10},
      {false, false, 0, -100, -100, -100, -100}, {false, true, 4, 400, 245, 400, -3},
  };
  for (const Case& c : cases) {
    a->SetPosition(c.x, c.y);
    Call("move_wrap", {double(c.hor), double(c.vert), c.margin}, a);
    EXPECT_FLOAT_EQ(a->x, c.ex) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(a->y, c.ey) << c.x << "," << c.y;
  }
}

TEST_P(Planning, MotionVectorsSnapsAndPaths) {
  CInstance* a = At(1, 37, 20);
  Call("motion_set", {90, 4}, a);
  EXPECT_FLOAT_EQ(a->vspeed, -4);
  EXPECT_NEAR(a->hspeed, 0, 1e-6);
  Call("motion_add", {0, 3}, a);
  EXPECT_FLOAT_EQ(a->speed, 5);
  Call("move_snap", {16, 16}, a);
  EXPECT_EQ(a->x, 32);
  EXPECT_EQ(a->y, 16);
  Call("move_towards_point", {40, 16, 2}, a);
  EXPECT_FLOAT_EQ(a->hspeed, 2);
  EXPECT_FLOAT_EQ(a->direction, 0);

  const int32_t path = Path_Add();
  Path_Data(path)->SetClosed(false);
  Path_Data(path)->AddPoint(100, 50, 100);
  Path_Data(path)->AddPoint(200, 50, 100);
  Call("path_start", {double(path), 4, 1, 1}, a);
  EXPECT_EQ(a->path_index, path);
  EXPECT_EQ(a->path_endaction, 1);
  EXPECT_EQ(a->x, 100) << "absolute: placed on the first point";
  Call("path_end", {}, a);
  EXPECT_EQ(a->path_index, -1);
  a->SetPosition(7, 9);
  Call("path_start", {double(path), 4, 0, 0}, a);
  EXPECT_EQ(a->x, 7) << "relative: stays";
  EXPECT_EQ(a->pathOriginX, 7);
}

TEST_P(Planning, DistanceToPointAndObject) {
  CInstance* a = At(1, 0, 0);  // box 0..31
  struct Case {
    double x, y, expect;
  } points[] = {{10, 10, 0}, {40, 10, 9}, {-3, -4, 5}, {40, 35, std::sqrt(81.0 + 16.0)}, {31, 31, 0}};
  for (const Case& c : points) EXPECT_DOUBLE_EQ(Call("distance_to_point", {c.x, c.y}, a), c.expect);

  EXPECT_EQ(Call("distance_to_object", {0}, a), 1000000) << "no instances";
  EXPECT_EQ(Call("distance_to_object", {-1}, a), 1000000) << "self does not count";
  CInstance* far = At(0, 100, 0);  // gap 100 - 31
  EXPECT_FLOAT_EQ(Call("distance_to_object", {0}, a), 69);
  At(0, -60, 50);  // box -60..-29, 50..81: gap 29 and 19
  EXPECT_FLOAT_EQ(Call("distance_to_object", {0}, a), std::sqrt(29.0f * 29 + 19 * 19));
  CInstance* close = At(0, 0, 40);  // gap 9 below
  EXPECT_FLOAT_EQ(Call("distance_to_object", {-3}, a), 9);
  EXPECT_FLOAT_EQ(Call("distance_to_object", {double(far->id)}, a), 69);
  close->deactivated = 1;
  EXPECT_FLOAT_EQ(Call("distance_to_object", {-3}, a), std::sqrt(29.0f * 29 + 19 * 19));
  close->deactivated = 0;
  close->marked = 1;
  EXPECT_FLOAT_EQ(Call("distance_to_object", {-2}, a, close), 1000000);
}

TEST_P(Planning, MoveRandomSnapsAndKeepsTheBoxInside) {
  Random_Seed(7);
  CInstance* a = At(1, 0, 0);
  for (int i = 0; i < 40; ++i) {
    Call("move_random", {32, 16}, a);
    EXPECT_EQ(std::fmod(a->x, 32.0f), 0) << a->x;
    EXPECT_EQ(std::fmod(a->y, 16.0f), 0) << a->y;
    EXPECT_GE(a->x, 0);
    EXPECT_LE(a->x, 320 - 32);
    EXPECT_LE(a->y, 240 - 32);
  }
  // A box right of the origin: the origin may go left of the room.
  const int32_t shifted = AddSprite(BBox{40, 0, 71, 31}, 72);
  CInstance* b = At(2, 0, 0);
  b->SetSpriteIndex(shifted);
  bool negative = false;
  for (int i = 0; i < 60; ++i) {
    Call("move_random", {0, 0}, b);
    b->UpdateBoundingBox();
    negative = negative || b->x < 0;
    EXPECT_GE(b->bboxLeft, 0);
    EXPECT_LT(b->bboxRight, 320);
    EXPECT_LT(b->bboxBottom, 240);
  }
  EXPECT_TRUE(negative);
}

TEST_P(Planning, MoveRandomWithNoFreePlaceStays) {
  Random_Seed(3);
  BigWall();
  CInstance* a = At(1, 17, 23);
  Call("move_random", {0, 0}, a);
  EXPECT_EQ(a->x, 17);
  EXPECT_EQ(a->y, 23);
}

TEST_P(Planning, LinearStep) {
  CInstance* a = At(1, 0, 0);
  // Far goal: one step, answer 0.
  EXPECT_EQ(Call("mp_linear_step", {10, 0, 4, 0}, a), 0);
  EXPECT_FLOAT_EQ(a->x, 4);
  EXPECT_FLOAT_EQ(a->direction, 0);
  // Within the step: onto the goal, answer 1; on the goal already: 1.
  EXPECT_EQ(Call("mp_linear_step", {4, 3.5, 4, 0}, a), 1);
  EXPECT_FLOAT_EQ(a->y, 3.5f);
  EXPECT_FLOAT_EQ(a->direction, 270);
  EXPECT_EQ(Call("mp_linear_step", {4, 3.5, 4, 0}, a), 1);

  // A goal half a pixel away but blocked still answers 1, without moving.
  a->SetPosition(0, 0);
  CInstance* w = At(0, 20, 0);
  for (const char* name : {"mp_linear_step", "mp_linear_step_object"}) {
    EXPECT_EQ(Call(name, {0.5, 0, 1, std::string(name).find("object") != std::string::npos ? 0.0 : 1.0}, a), 1);
    EXPECT_EQ(a->x, 0) << name;
  }
  // Blocked far away: 0 and no move; another object's instances do not block.
  EXPECT_EQ(Call("mp_linear_step", {100, 0, 4, 0}, a), 0);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(Call("mp_linear_step_object", {100, 0, 4, 2}, a), 0);
  EXPECT_EQ(a->x, 4);
  // Non-solid instances block only with checkall.
  w->solid = 0;
  a->SetPosition(0, 0);
  EXPECT_EQ(Call("mp_linear_step", {100, 0, 4, 1}, a), 0);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(Call("mp_linear_step", {100, 0, 4, 0}, a), 0);
  EXPECT_EQ(a->x, 4);
  EXPECT_TRUE(std::isnan(Call("mp_linear_step", {1, 1, 1, 1})));
}

TEST_P(Planning, PotentialStep) {
  CInstance* a = At(1, 0, 100);
  EXPECT_EQ(Call("mp_potential_step", {100, 100, 4, 0}, a), 0);
  EXPECT_FLOAT_EQ(a->x, 4);
  EXPECT_FLOAT_EQ(a->direction, 0);
  EXPECT_EQ(Call("mp_potential_step", {6, 101, 4, 0}, a), 1);
  EXPECT_FLOAT_EQ(a->x, 6);
  EXPECT_FLOAT_EQ(a->y, 101);

  // Everything blocked: a turn by the maximum rotation on the spot.
  BigWall();
  a->SetPosition(100, 100);
  a->SetDirection(0);
  EXPECT_EQ(Call("mp_potential_step", {200, 100, 4, 0}, a), 0);
  EXPECT_FLOAT_EQ(a->direction, 30);
  EXPECT_EQ(a->x, 100);
  EXPECT_EQ(Call("mp_potential_step_object", {200, 100, 4, 0}, a), 0);
  EXPECT_FLOAT_EQ(a->direction, 60);
  Motion_SetPotentialSettings(30, 10, 3, false);
  EXPECT_EQ(Call("mp_potential_step", {200, 100, 4, 0}, a), 0);
  EXPECT_FLOAT_EQ(a->direction, 60);
}

TEST_P(Planning, PotentialStepTurnsAtMostTheMaximum) {
  CInstance* a = At(1, 0, 100);
  a->SetDirection(90);
  // The goal lies 90 degrees away: only a 30 degree turn is allowed.
  EXPECT_FALSE(Motion_PotentialStep(a, 200, 100, 4, -3, false));
  EXPECT_FLOAT_EQ(a->direction, 60);
  EXPECT_FALSE(Motion_TryDirection(0, a, 4, -3, false));
  EXPECT_TRUE(Motion_TryDirection(390, a, 4, -3, false)) << "30 degrees, wrapped";
  EXPECT_FLOAT_EQ(a->direction, 30);
}

TEST_P(Planning, LinearPathRecordsTheSteps) {
  CInstance* a = At(1, 0, 0);
  a->SetDirection(135);
  const int32_t id = Path_Add();
  EXPECT_EQ(Call("mp_linear_path", {double(id), 20, 0, 4, 0}, a), 1);
  const CPath& path = *Path_Data(id);
  ASSERT_EQ(path.Count(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(path.GetPoint(i).x, 4.0f * i);
  EXPECT_EQ(path.Kind(), 0);
  EXPECT_FALSE(path.Closed());
  EXPECT_EQ(a->x, 0);
  EXPECT_FLOAT_EQ(a->direction, 135);

  At(0, 60, 0);
  EXPECT_EQ(Call("mp_linear_path", {double(id), 100, 0, 4, 0}, a), 0);
  EXPECT_EQ(Call("mp_linear_path_object", {double(id), 100, 0, 4, 2}, a), 1);
  EXPECT_EQ(Call("mp_linear_path_object", {double(id), 100, 0, 4, 0}, a), 0);
  EXPECT_EQ(a->x, 0);
  EXPECT_FLOAT_EQ(a->direction, 135);
  EXPECT_EQ(Call("mp_linear_path", {double(id), 100, 0, 0, 0}, a), 0) << "step 0";
  EXPECT_FALSE(Motion_LinearPath(a, Path_Data(id), NAN, 0, 4, -3, false)) << "goal not a number";
  EXPECT_FALSE(Motion_PotentialPath(a, Path_Data(id), 0, NAN, 4, 2, -3, false));
  EXPECT_EQ(a->x, 0);
}

TEST_P(Planning, PotentialPathGoesRoundAnObstacle) {
  CInstance* a = At(1, 0, 100);
  At(0, 90, 100);
  const int32_t id = Path_Add();
  const double factor = 4;
  EXPECT_EQ(Call("mp_potential_path", {double(id), 200, 100, 4, factor, 0}, a), 1);
  const CPath& path = *Path_Data(id);
  ASSERT_GE(path.Count(), 3);
  EXPECT_EQ(path.GetPoint(0).x, 0);
  EXPECT_EQ(path.GetPoint(path.Count() - 1).x, 200);
  EXPECT_EQ(path.GetPoint(path.Count() - 1).y, 100);
  EXPECT_GT(path.Length(), 200);
  EXPECT_LE(path.Length(), 200 * factor + 4);
  ExpectPointsFree(a, path);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(a->y, 100);
  EXPECT_EQ(Call("mp_potential_path_object", {double(id), 200, 100, 4, factor, 0}, a), 1);
  ExpectPointsFree(a, path);

  // Factor below 1, or a goal inside the wall: no path.
  EXPECT_EQ(Call("mp_potential_path", {double(id), 200, 100, 4, 0.5, 0}, a), 0);
  EXPECT_EQ(Call("mp_potential_path", {double(id), 95, 100, 4, 2, 0}, a), 0);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(a->y, 100);
}

TEST_P(Planning, PotentialPathGivesUpWhenStuck) {
  CInstance* a = At(1, 0, 100);
  BigWall();
  Motion_SetPotentialSettings(30, 10, 3, false);
  const int32_t id = Path_Add();
  EXPECT_EQ(Call("mp_potential_path", {double(id), 200, 100, 4, 100, 0}, a), 0);
  EXPECT_EQ(Path_Data(id)->Count(), 1 + 101) << "start, then more than 100 steps without growth";
}

TEST_P(Planning, PathPlannersReportAMissingPath) {
  ErrorCapture capture;
  CInstance* a = At(1, 0, 0);
  const char* names[] = {"mp_linear_path", "mp_potential_path", "mp_linear_path_object", "mp_potential_path_object",
                         "mp_grid_path"};
  for (const char* name : names) {
    Error_ResetState();
    Error_State().showDialog = false;
    std::vector<Value> args(std::string(name).find("potential") != std::string::npos ? 6 : 5, Value(1.0));
    if (std::string(name) == "mp_grid_path") args = {0, 1, 0, 0, 10, 10, 0};
    if (std::string(name) != "mp_grid_path") args[0] = 5;
    EXPECT_TRUE(std::isnan(Call(name, args, a))) << name;
    EXPECT_NE(ErrorCapture::LastReport().find("Trying to assign to a non-existing path."), std::string::npos) << name;
  }
}

TEST_P(Planning, GridBuiltinsForwardToTheGrid) {
  const double g = Call("mp_grid_create", {0, 0, 10, 8, 32, 32});
  EXPECT_EQ(g, 0);
  struct Step {
    const char* name;
    std::vector<Value> args;
    int32_t h, v, expect;
  } steps[] = {
      {"mp_grid_add_cell", {g, 2, 3}, 2, 3, -1},
      {"mp_grid_clear_cell", {g, 2, 3}, 2, 3, 0},
      {"mp_grid_add_rectangle", {g, 40, 40, 0, 0}, 1, 1, -1},
      {"mp_grid_clear_rectangle", {g, 0, 0, 40, 40}, 1, 1, 0},
      {"mp_grid_add_cell", {g, 9, 7}, 9, 7, -1},
      {"mp_grid_clear_all", {g}, 9, 7, 0},
      {"mp_grid_add_cell", {7, 1, 1}, 1, 1, 0},  // no such grid
  };
  for (const Step& s : steps) {
    Call(s.name, s.args);
    EXPECT_EQ(Call("mp_grid_get_cell", {g, double(s.h), double(s.v)}), s.expect) << s.name;
  }
  EXPECT_EQ(Call("mp_grid_get_cell", {g, 10, 0}), -1) << "outside";
  EXPECT_EQ(Call("mp_grid_get_cell", {7, 0, 0}), -1) << "no such grid";

  // Instances: the cells under each wall's box.
  At(0, 100, 100);  // box 100..131: cells 3..4
  At(1, 200, 10);
  Call("mp_grid_add_instances", {g, 0, 1});
  for (int32_t h = 0; h < 10; ++h) {
    for (int32_t v = 0; v < 8; ++v) {
      const bool under = h >= 3 && h <= 4 && v >= 3 && v <= 4;
      EXPECT_EQ(MPGrid_GetCell(int32_t(g), h, v), under ? -1 : 0) << h << "," << v;
    }
  }
  Call("mp_grid_add_instances", {7, 1, 0});

  const int32_t path = Path_Add();
  EXPECT_EQ(Call("mp_grid_path", {g, double(path), 16, 16, 300, 240, 1}), 1);
  EXPECT_EQ(Path_Data(path)->GetPoint(Path_Data(path)->Count() - 1).x, 300);
  EXPECT_EQ(Call("mp_grid_path", {g, double(path), 16, 16, 110, 110, 1}), 0) << "goal forbidden";
  EXPECT_EQ(Call("mp_grid_path", {7, double(path), 16, 16, 300, 240, 1}), 0);

  Call("mp_grid_destroy", {g});
  EXPECT_EQ(Call("mp_grid_get_cell", {g, 0, 0}), -1);
  EXPECT_EQ(Call("mp_grid_create", {0, 0, 2, 2, 8, 8}), 0) << "the slot is reused";
}

TEST_P(Planning, GridDrawGoesThroughTheRectangleHook) {
  const double g = Call("mp_grid_create", {10, 20, 2, 1, 8, 4});
  Call("mp_grid_add_cell", {g, 1, 0});
  Call("mp_grid_draw", {g});  // unbound: nothing
  static std::vector<std::vector<float>> drawn;
  drawn.clear();
  MPGrid_Services().drawRectangle = [](float x1, float y1, float x2, float y2, uint32_t colour) {
    drawn.push_back({x1, y1, x2, y2, float(colour)});
  };
  Call("mp_grid_draw", {g});
  Call("mp_grid_draw", {5});
  const std::vector<std::vector<float>> expect = {{10, 20, 18, 24, float(0x8000)}, {18, 20, 26, 24, 255}};
  EXPECT_EQ(drawn, expect);
}

TEST_P(Planning, GridToDsGrid) {
  ErrorCapture capture;
  const double g = Call("mp_grid_create", {0, 0, 3, 2, 16, 16});
  Call("mp_grid_add_cell", {g, 2, 1});
  const int32_t same = DS_GridCreate(3, 2);
  const int32_t other = DS_GridCreate(2, 3);
  int32_t count = 0;
  CDS_Grid* target = DS_GetGridTable(&count)[same];
  RValue seven = RValue_MakeReal(7);
  DSGrid_SetCell(target, 0, 0, &seven);

  Call("mp_grid_to_ds_grid", {g});  // one argument: nothing copied
  EXPECT_EQ(RValue_ToReal(target->Cell(0, 0)), 7);
  Call("mp_grid_to_ds_grid", {g, double(same)});
  for (int32_t x = 0; x < 3; ++x) {
    for (int32_t y = 0; y < 2; ++y) EXPECT_EQ(RValue_ToReal(target->Cell(x, y)), x == 2 && y == 1 ? -1 : 0);
  }
  struct Case {
    double grid, ds;
    const char* message;
  } cases[] = {
      {g, double(other), "Error, grid sizes do not match (mp_grid_to_ds_grid) "},
      {g, 9, "Invalid source or destination grid"},
      {4, double(same), "Invalid source or destination grid"},
  };
  for (const Case& c : cases) {
    Error_ResetState();
    Error_State().showDialog = false;
    Call("mp_grid_to_ds_grid", {c.grid, c.ds});
    EXPECT_NE(ErrorCapture::LastReport().find(c.message), std::string::npos) << c.message;
  }
}

TEST_P(Planning, PlaceTestAndPlaceFree) {
  CInstance* a = At(1, 0, 0);
  CInstance* w = At(0, 40, 0);
  CInstance* ghost = At(2, 0, 40);
  struct Case {
    float x, y;
    int32_t target;
    bool all, free;
  } cases[] = {
      {10, 0, -3, false, false}, {0, 10, -3, false, true},    {0, 10, -3, true, false},        {10, 0, 2, true, true},
      {0, 10, 2, false, false},  {10, 0, w->id, true, false}, {0, 10, ghost->id, true, false}, {10, 0, 9, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Motion_PlaceTest(a, c.x, c.y, c.target, c.all), c.free) << c.x << "," << c.y << " " << c.target;
  }
  EXPECT_FALSE(Place_Free(a, 10, 0));
  EXPECT_TRUE(Place_Free(a, 0, 10));
}

INSTANTIATE_TEST_SUITE_P(Modes, Planning, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Indexed" : "Scan"; });

}  // namespace

namespace {

// A precise wall whose mask fills only its top-left 8 x 8 pixels: a precise
// pass forbids that one cell, a plain pass every cell of the box.
TEST_P(Planning, PreciseInstancesForbidOnlyTheCellsTheyMeet) {
  auto sprite = std::make_unique<CSprite>();
  sprite->bbox = BBox{0, 0, 31, 31};
  sprite->width = sprite->height = 32;
  sprite->numFrames = 1;
  sprite->precise = true;
  CollisionMask mask;
  mask.size = 32 * 32;
  mask.bits.assign(32 * 32, 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) mask.bits[size_t(y * 32 + x)] = 1;
  }
  sprite->masks = {mask};
  sprite->masksReady = true;
  const int32_t corner = Sprite_Append(std::move(sprite));
  CInstance* w = At(0, 16, 8);
  w->SetSpriteIndex(corner);
  for (bool precise : {false, true}) {
    const int32_t g = MPGrid_Create(0, 0, 10, 10, 8, 8);
    MPGrid_AddInstance(g, w, precise);
    for (int32_t h = 0; h < 10; ++h) {
      for (int32_t v = 0; v < 10; ++v) {
        const bool underBox = h >= 2 && h <= 5 && v >= 1 && v <= 4;
        const bool underMask = h == 2 && v == 1;
        EXPECT_EQ(MPGrid_GetCell(g, h, v), (precise ? underMask : underBox) ? MPGRID_FORBIDDEN : MPGRID_FREE)
            << precise << " " << h << "," << v;
      }
    }
  }
}

}  // namespace
