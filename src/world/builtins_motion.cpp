// Builtins of the collision and motion queries.
#include "world/builtins_motion.h"

#include "core/args.h"
#include "core/builtins.h"
#include "world/builtin_targets.h"
#include "world/collision_queries.h"
#include "world/instance.h"

namespace {

constexpr int32_t kNoone = -4;

void Real(RValue& result, double v) { RValue_AssignReal(&result, v); }
void Id(RValue& result, const CInstance* in) { Real(result, in != nullptr ? in->id : kNoone); }

// -1 self and -2 other become their ids.
int32_t Target(RValue* args, int index, CInstance* self, CInstance* other) {
  return Target_Arg(args, index, self, other);
}

void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t target = Target(args, 2, self, other);
  Real(result, 0);
  if (target == kNoone || self == nullptr) return;
  Real(result, Motion_PlaceMeeting(self, target, ZRGF(args, 0), ZRGF(args, 1)) ? 1 : 0);
}

void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  Real(result, self != nullptr && Motion_PlaceFree(self, ZRGF(args, 0), ZRGF(args, 1)) ? 1 : 0);
}

void F_PlaceEmpty(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  Real(result, self != nullptr && Motion_PlaceEmpty(self, ZRGF(args, 0), ZRGF(args, 1)) ? 1 : 0);
}

void F_CollisionPoint(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Collision_QueryPoint(self, ZRGF(args, 0), ZRGF(args, 1), Target(args, 2, self, other), ZRGB(args, 3),
                                  ZRGB(args, 4)));
}

void F_CollisionRectangle(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Collision_QueryRectangle(self, ZRGF(args, 0), ZRGF(args, 1), ZRGF(args, 2), ZRGF(args, 3),
                                      Target(args, 4, self, other), ZRGB(args, 5), ZRGB(args, 6)));
}

void F_CollisionCircle(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const float x = ZRGF(args, 0), y = ZRGF(args, 1), r = ZRGF(args, 2);
  Id(result, Collision_QueryEllipse(self, x - r, y - r, x + r, y + r, Target(args, 3, self, other), ZRGB(args, 4),
                                    ZRGB(args, 5)));
}

void F_CollisionEllipse(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Collision_QueryEllipse(self, ZRGF(args, 0), ZRGF(args, 1), ZRGF(args, 2), ZRGF(args, 3),
                                    Target(args, 4, self, other), ZRGB(args, 5), ZRGB(args, 6)));
}

void F_CollisionLine(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Collision_QueryLine(self, ZRGF(args, 0), ZRGF(args, 1), ZRGF(args, 2), ZRGF(args, 3),
                                 Target(args, 4, self, other), ZRGB(args, 5), ZRGB(args, 6)));
}

void F_InstancePosition(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Instance_AtPosition(ZRGF(args, 0), ZRGF(args, 1), Target(args, 2, self, other)));
}

void F_InstancePlace(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t target = Target(args, 2, self, other);
  Id(result, self != nullptr && target != kNoone ? Instance_Place(self, ZRGF(args, 0), ZRGF(args, 1), target)
                                                 : nullptr);
}

void F_InstanceNearest(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Instance_Nearest(ZRGF(args, 0), ZRGF(args, 1), Target(args, 2, self, other)));
}

void F_InstanceFurthest(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Id(result, Instance_Furthest(ZRGF(args, 0), ZRGF(args, 1), Target(args, 2, self, other)));
}

template <bool kAll>
void F_MoveContact(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_MoveContact(self, ZRGF(args, 0), ZRGF(args, 1), kAll);
}

template <bool kAll>
void F_MoveOutside(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_MoveOutside(self, ZRGF(args, 0), ZRGF(args, 1), kAll);
}

void F_MoveContactAny(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  if (Motion_PlaceFree(self, self->x, self->y)) {
    Motion_MoveContact(self, ZRGF(args, 0), -1, false);
  } else {
    Motion_MoveOutside(self, ZRGF(args, 0), -1, false);
  }
}

template <bool kAll>
void F_MoveBounce(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_Bounce(self, ZRGB(args, 0), kAll);
}

}  // namespace

void InitMotionAndCollisionFunctions() {
  Builtin_Register("place_free", F_PlaceFree, 2, false);
  Builtin_Register("place_empty", F_PlaceEmpty, 2, false);
  Builtin_Register("place_meeting", F_PlaceMeeting, 3, false);
  Builtin_Register("move_contact", F_MoveContactAny, 1, false);
  Builtin_Register("move_contact_solid", F_MoveContact<false>, 2, false);
  Builtin_Register("move_contact_all", F_MoveContact<true>, 2, false);
  Builtin_Register("move_outside_solid", F_MoveOutside<false>, 2, false);
  Builtin_Register("move_outside_all", F_MoveOutside<true>, 2, false);
  Builtin_Register("move_bounce", F_MoveBounce<false>, 1, false);
  Builtin_Register("move_bounce_solid", F_MoveBounce<false>, 1, false);
  Builtin_Register("move_bounce_all", F_MoveBounce<true>, 1, false);
  Builtin_Register("collision_point", F_CollisionPoint, 5, false);
  Builtin_Register("collision_rectangle", F_CollisionRectangle, 7, false);
  Builtin_Register("collision_circle", F_CollisionCircle, 6, false);
  Builtin_Register("collision_ellipse", F_CollisionEllipse, 7, false);
  Builtin_Register("collision_line", F_CollisionLine, 7, false);
  Builtin_Register("instance_position", F_InstancePosition, 3, false);
  Builtin_Register("instance_place", F_InstancePlace, 3, false);
  Builtin_Register("instance_nearest", F_InstanceNearest, 3, false);
  Builtin_Register("instance_furthest", F_InstanceFurthest, 3, false);
}
