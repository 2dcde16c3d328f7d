// Builtins of the collision and motion queries and of the step planners.
#include "world/movement/motion.h"

#include <algorithm>
#include <cmath>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "stdlib/random.h"
#include "world/instance.h"
#include "world/instance/commands.h"
#include "world/movement/collision.h"
#include "world/world_run.h"
#include "world/room.h"
#include "builtin_cores.h"
#include "variable_values.h"

bool Motion_PlaceMeetingAt(CInstance* self, RValue* coords, int32_t target) {
  if (target == TARGET_NOONE || self == nullptr) return false;
  return Motion_PlaceMeeting(self, target, Arg_Float(coords, 0), Arg_Float(coords, 1));
}

CInstance* Collision_RectangleAt(CInstance* self, RValue* corners, int32_t target, bool precise, bool notMe) {
  return Collision_QueryRectangle(self, Arg_Float(corners, 0), Arg_Float(corners, 1), Arg_Float(corners, 2),
                                  Arg_Float(corners, 3), target, precise, notMe);
}

namespace {

void Id(RValue& result, const CInstance* in) { ResultReal(result, in != nullptr ? in->id : TARGET_NOONE); }

void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  ResultReal(result, Motion_PlaceMeetingAt(self, args, Target_Arg(args, 2, self, other)) ? 1 : 0);
}

void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  ResultReal(result, self != nullptr && Motion_PlaceFree(self, Arg_Float(args, 0), Arg_Float(args, 1)) ? 1 : 0);
}

void F_PlaceEmpty(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  ResultReal(result, self != nullptr && Motion_PlaceEmpty(self, Arg_Float(args, 0), Arg_Float(args, 1)) ? 1 : 0);
}

void F_CollisionPoint(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Collision_QueryPoint(self, Arg_Float(args, 0), Arg_Float(args, 1), Target_Arg(args, 2, self, other),
                                  Arg_Bool(args, 3), Arg_Bool(args, 4)));
}

void F_CollisionRectangle(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Collision_RectangleAt(self, args, Target_Arg(args, 4, self, other), Arg_Bool(args, 5), Arg_Bool(args, 6)));
}

void F_CollisionCircle(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const float x = Arg_Float(args, 0), y = Arg_Float(args, 1), r = Arg_Float(args, 2);
  Id(result, Collision_QueryEllipse(self, x - r, y - r, x + r, y + r, Target_Arg(args, 3, self, other),
                                    Arg_Bool(args, 4), Arg_Bool(args, 5)));
}

void F_CollisionEllipse(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result,
     Collision_QueryEllipse(self, Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                            Target_Arg(args, 4, self, other), Arg_Bool(args, 5), Arg_Bool(args, 6)));
}

void F_CollisionLine(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Collision_QueryLine(self, Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                                 Target_Arg(args, 4, self, other), Arg_Bool(args, 5), Arg_Bool(args, 6)));
}

void F_InstancePosition(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Instance_AtPosition(Arg_Float(args, 0), Arg_Float(args, 1), Target_Arg(args, 2, self, other)));
}

void F_InstancePlace(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t target = Target_Arg(args, 2, self, other);
  Id(result, self != nullptr && target != TARGET_NOONE
                 ? Instance_Place(self, Arg_Float(args, 0), Arg_Float(args, 1), target)
                 : nullptr);
}

void F_InstanceNearest(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Instance_Nearest(Arg_Float(args, 0), Arg_Float(args, 1), Target_Arg(args, 2, self, other)));
}

void F_InstanceFurthest(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Instance_Furthest(Arg_Float(args, 0), Arg_Float(args, 1), Target_Arg(args, 2, self, other)));
}

template <bool kAll>
void F_MoveContact(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_MoveContact(self, Arg_Float(args, 0), Arg_Float(args, 1), kAll);
}

template <bool kAll>
void F_MoveOutside(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_MoveOutside(self, Arg_Float(args, 0), Arg_Float(args, 1), kAll);
}

void F_MoveContactAny(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  if (Motion_PlaceFree(self, self->x, self->y)) {
    Motion_MoveContact(self, Arg_Float(args, 0), -1, false);
  } else {
    Motion_MoveOutside(self, Arg_Float(args, 0), -1, false);
  }
}

template <bool kAll>
void F_MoveBounce(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_Bounce(self, Arg_Bool(args, 0), kAll);
}

// ---------------------------------------------------------------------------
// Random, snapped and wrapped moves

// A coordinate in [start, start + |length|), snapped down to the grid.
float RandomCoordinate(int32_t start, int32_t length, int32_t snap) {
  const auto c = static_cast<int32_t>(static_cast<uint32_t>(start) + Random_Int(length));
  if (snap <= 0) return static_cast<float>(c);
  return static_cast<float>(snap * std::floor(static_cast<float>(c) / static_cast<float>(snap)));
}

void F_MoveRandom(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_MoveRandom(self, Arg_Int32(args, 0), Arg_Int32(args, 1), 100);
}

void F_PlaceSnapped(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  ResultReal(result, self != nullptr && Motion_PlaceSnapped(self, Arg_Float(args, 0), Arg_Float(args, 1)) ? 1 : 0);
}

void F_MoveSnap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Command_MoveSnap(self, Arg_Float(args, 0), Arg_Float(args, 1));
}

void F_MoveTowardsPoint(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Command_MoveTowardsPoint(self, Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2));
}

// A coordinate beyond [-margin, size + margin] comes in from the other side.
float Wrapped(float v, float size, float margin) {
  if (v < -margin) v = v + size + 2 * margin;
  if (v > size + margin) v = v - size - 2 * margin;
  return v;
}

void F_MoveWrap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const CRoom* room = Room_Current();
  if (self == nullptr || room == nullptr) return;
  const float margin = Arg_Float(args, 2);
  if (Arg_Bool(args, 0)) self->SetPosition(Wrapped(self->x, float(room->width), margin), self->y);
  if (Arg_Bool(args, 1)) self->SetPosition(self->x, Wrapped(self->y, float(room->height), margin));
}

// ---------------------------------------------------------------------------
// Motion vectors, distances and paths

void F_MotionSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  self->SetDirection(Arg_Float(args, 0));
  self->SetSpeed(Arg_Float(args, 1));
}

void F_MotionAdd(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->AddMotion(Arg_Float(args, 0), Arg_Float(args, 1));
}

void F_DistanceToPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  self->UpdateBoundingBox();
  const double x = Arg_Real(args, 0), y = Arg_Real(args, 1);
  const double dx = x < self->bboxLeft ? x - self->bboxLeft : (x > self->bboxRight ? x - self->bboxRight : 0);
  const double dy = y < self->bboxTop ? y - self->bboxTop : (y > self->bboxBottom ? y - self->bboxBottom : 0);
  ResultReal(result, std::sqrt(dx * dx + dy * dy));
}

// The gap between two boxes along one axis (0 when they overlap on it).
double Gap(int32_t otherLow, int32_t otherHigh, int32_t low, int32_t high) {
  if (otherHigh < low) return double(otherHigh) - low;
  if (otherLow > high) return double(otherLow) - high;
  return 0;
}

void F_DistanceToObject(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  if (self == nullptr) return;
  constexpr float kNone = 1000000;
  float best = kNone;
  self->UpdateBoundingBox();
  for (CInstance* in : Instance_ActiveTargets(self, other, Arg_Int32(args, 0))) {
    if (in == self) continue;
    in->UpdateBoundingBox();
    const double dx = Gap(in->bboxLeft, in->bboxRight, self->bboxLeft, self->bboxRight);
    const double dy = Gap(in->bboxTop, in->bboxBottom, self->bboxTop, self->bboxBottom);
    best = std::min(best, static_cast<float>(std::sqrt(static_cast<float>(dx * dx + dy * dy))));
  }
  ResultReal(result, best);
}

void F_PathStart(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr)
    self->StartPath(Arg_Int32(args, 0), Arg_Float(args, 1), 1, 0, !Arg_Bool(args, 3), Arg_Int32(args, 2));
}

void F_PathEnd(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self != nullptr) self->StartPath(-1, 0, 1, 0, false, 0);
}

// ---------------------------------------------------------------------------
// Step planners

constexpr int32_t kAllInstances = -3;

void Answer(RValue& result, bool yes) { ResultReal(result, yes ? 1 : 0); }

// Arguments: x, y, stepsize, then checkall (against every instance) or, for
// the object forms, the object whose instances block.
template <bool kPotential, bool kObject>
void F_PlanStep(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  const int32_t target = kObject ? Arg_Int32(args, 3) : kAllInstances;
  const bool all = kObject || Arg_Bool(args, 3);
  const float x = Arg_Float(args, 0), y = Arg_Float(args, 1), step = Arg_Float(args, 2);
  Answer(result, kPotential ? Motion_PotentialStep(self, x, y, step, target, all)
                            : Motion_LinearStep(self, x, y, step, target, all));
}

void F_PotentialSettings(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Motion_SetPotentialSettings(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Bool(args, 3));
}

// Arguments: path, xgoal, ygoal, stepsize, (potential) factor, then checkall
// or the blocking object as for the steps.
template <bool kPotential, bool kObject>
void F_PlanPath(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  CPath* path = Motion_PathArgument(args, 0);
  if (path == nullptr) return;
  const int last = kPotential ? 5 : 4;
  const int32_t target = kObject ? Arg_Int32(args, last) : kAllInstances;
  const bool all = kObject || Arg_Bool(args, last);
  const float x = Arg_Float(args, 1), y = Arg_Float(args, 2), step = Arg_Float(args, 3);
  Answer(result, kPotential ? Motion_PotentialPath(self, path, x, y, step, Arg_Float(args, 4), target, all)
                            : Motion_LinearPath(self, path, x, y, step, target, all));
}

}  // namespace

void Motion_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int attempts) {
  const CRoom* room = Room_Current();
  if (self == nullptr || room == nullptr) return;
  int32_t x1 = 0, x2 = room->width, y1 = 0, y2 = room->height;
  if (self->HasCollisionShape()) {
    // Keep the bounding box, not the origin, inside the room.
    self->UpdateBoundingBox();
    x1 = NearestInt32(double(self->x) - self->bboxLeft);
    x2 = NearestInt32(double(room->width) + self->x - self->bboxRight);
    y1 = NearestInt32(double(self->y) - self->bboxTop);
    y2 = NearestInt32(double(room->height) + self->y - self->bboxBottom);
  }
  const auto length = [](int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b) - a); };
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const float x = RandomCoordinate(x1, length(x1, x2), hsnap);
    const float y = RandomCoordinate(y1, length(y1, y2), vsnap);
    if (Motion_PlaceFree(self, x, y)) {
      self->SetPosition(x, y);
      return;
    }
  }
}

namespace {
bool OnGrid(float v, float snap) {
  if (!(snap > 0)) return true;
  return std::fabs(double(v) - std::nearbyint(double(v) / snap) * snap) < 0.001;
}
}  // namespace

bool Motion_PlaceSnapped(const CInstance* self, float hsnap, float vsnap) {
  return OnGrid(self->x, hsnap) && OnGrid(self->y, vsnap);
}

CPath* Motion_PathArgument(RValue* args, int index) {
  CPath* path = Path_Data(Arg_Int32(args, index));
  if (path == nullptr) Error_Report("Trying to assign to a non-existing path.", false);
  return path;
}

void InitMotionAndCollisionFunctions() {
  static const BuiltinSpec kMotionBuiltins[] = {
      {"move_random", F_MoveRandom, 2, false},
      {"place_free", F_PlaceFree, 2, false},
      {"place_empty", F_PlaceEmpty, 2, false},
      {"place_meeting", F_PlaceMeeting, 3, false},
      {"place_snapped", F_PlaceSnapped, 2, false},
      {"move_snap", F_MoveSnap, 2, false},
      {"move_towards_point", F_MoveTowardsPoint, 3, false},
      {"move_contact", F_MoveContactAny, 1, false},
      {"move_contact_solid", F_MoveContact<false>, 2, false},
      {"move_contact_all", F_MoveContact<true>, 2, false},
      {"move_outside_solid", F_MoveOutside<false>, 2, false},
      {"move_outside_all", F_MoveOutside<true>, 2, false},
      {"move_bounce", F_MoveBounce<false>, 1, false},
      {"move_bounce_solid", F_MoveBounce<false>, 1, false},
      {"move_bounce_all", F_MoveBounce<true>, 1, false},
      {"move_wrap", F_MoveWrap, 3, false},
      {"motion_set", F_MotionSet, 2, false},
      {"motion_add", F_MotionAdd, 2, false},
      {"distance_to_point", F_DistanceToPoint, 2, false},
      {"distance_to_object", F_DistanceToObject, 1, false},
      {"path_start", F_PathStart, 4, false},
      {"path_end", F_PathEnd, 0, false},
      {"mp_linear_step", F_PlanStep<false, false>, 4, false},
      {"mp_potential_step", F_PlanStep<true, false>, 4, false},
      {"mp_linear_step_object", F_PlanStep<false, true>, 4, false},
      {"mp_potential_step_object", F_PlanStep<true, true>, 4, false},
      {"mp_potential_settings", F_PotentialSettings, 4, false},
      {"mp_linear_path", F_PlanPath<false, false>, 5, true},
      {"mp_potential_path", F_PlanPath<true, false>, 6, true},
      {"mp_linear_path_object", F_PlanPath<false, true>, 5, true},
      {"mp_potential_path_object", F_PlanPath<true, true>, 6, true},
  };
  Builtin_RegisterTable(kMotionBuiltins);
  InitMotionGridFunctions();
  static const BuiltinSpec kCollisionBuiltins[] = {
      {"collision_point", F_CollisionPoint, 5, false},     {"collision_rectangle", F_CollisionRectangle, 7, false},
      {"collision_circle", F_CollisionCircle, 6, false},   {"collision_ellipse", F_CollisionEllipse, 7, false},
      {"collision_line", F_CollisionLine, 7, false},       {"instance_position", F_InstancePosition, 3, false},
      {"instance_place", F_InstancePlace, 3, false},       {"instance_nearest", F_InstanceNearest, 3, false},
      {"instance_furthest", F_InstanceFurthest, 3, false},
  };
  Builtin_RegisterTable(kCollisionBuiltins);
}
