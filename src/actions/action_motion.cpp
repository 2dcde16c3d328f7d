// The motion and instance actions: the relative flag and the actions that
// move, create and destroy instances.
#include <cstring>

#include "action_builtins.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "stdlib/random.h"
#include "core/program.h"
#include "stdlib/stdlib.h"
#include "world/movement.h"
#include "world/instance.h"

namespace {

float Rel(RValue* args, int index, float current) { return Action_Rel(args, index, current); }
float RelX(RValue* args, int index, const CInstance* self) { return Action_RelX(args, index, self); }
float RelY(RValue* args, int index, const CInstance* self) { return Action_RelY(args, index, self); }

void F_SetRelative(RValue&, CInstance*, CInstance*, int, RValue* args) { Action_RelativeFlag() = Arg_Bool(args, 0); }

// Keypad layout of the nine directions; index 4 (the centre) stops.
constexpr float kMoveDirections[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};

void F_Move(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const char* directions = Arg_String(args, 0);
  if (std::strlen(directions) != 9) {
    Error_Report("Wrong argument to action_move().", false);
    return;
  }
  if (self == nullptr || std::strchr(directions, '1') == nullptr) return;
  self->SetSpeed(Rel(args, 1, self->speed));
  uint32_t index;
  do index = Random_Int(9);
  while (directions[index] != '1');
  self->SetDirection(kMoveDirections[index]);
  if (index == 4) self->SetSpeed(0);
}

void F_SetMotion(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  if (Action_Relative()) {
    self->AddMotion(Arg_Float(args, 0), Arg_Float(args, 1));
  } else {
    self->SetDirection(Arg_Float(args, 0));
    self->SetSpeed(Arg_Float(args, 1));
  }
}

void F_SetHSpeed(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->SetHSpeed(Rel(args, 0, self->hspeed));
}
void F_SetVSpeed(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->SetVSpeed(Rel(args, 0, self->vspeed));
}
void F_SetGravity(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  self->gravity_direction = Rel(args, 0, self->gravity_direction);
  self->SetGravity(Rel(args, 1, self->Gravity()));
}
void F_SetFriction(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->SetFriction(Rel(args, 0, self->Friction()));
}
void F_MovePoint(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Command_MoveTowardsPoint(self, RelX(args, 0, self), RelY(args, 1, self), Arg_Float(args, 2));
}
void F_MoveTo(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->SetPosition(RelX(args, 0, self), RelY(args, 1, self));
}
void F_MoveStart(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self != nullptr) self->SetPosition(self->xstart, self->ystart);
}
void F_MoveRandom(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_MoveRandom(self, Arg_Int32(args, 0), Arg_Int32(args, 1), 99);
}
// 0 wraps horizontally, 1 vertically, 2 both.
void F_Wrap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const int32_t direction = Arg_Int32(args, 0);
  if (self != nullptr) Command_MoveWrap(self, direction == 0 || direction == 2, direction == 1 || direction == 2);
}
void F_MoveContact(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_MoveContact(self, Arg_Float(args, 0), Arg_Float(args, 1), Arg_Bool(args, 2));
}
void F_Bounce(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Motion_Bounce(self, Arg_Bool(args, 0), Arg_Bool(args, 1));
}
// The step planners against every instance (solid ones unless `all`).
constexpr int32_t kAllInstances = -3;
void F_LinearStep(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr)
    Motion_LinearStep(self, RelX(args, 0, self), RelY(args, 1, self), Arg_Float(args, 2), kAllInstances,
                      Arg_Bool(args, 3));
}
void F_PotentialStep(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) {
    Motion_PotentialStep(self, RelX(args, 0, self), RelY(args, 1, self), Arg_Float(args, 2), kAllInstances,
                         Arg_Int32(args, 3) > 0);
  }
}
void F_Snap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Command_MoveSnap(self, Arg_Float(args, 0), Arg_Float(args, 1));
}
void F_ReverseX(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self != nullptr) self->SetHSpeed(-self->hspeed);
}
void F_ReverseY(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self != nullptr) self->SetVSpeed(-self->vspeed);
}
void F_Path(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr)
    self->StartPath(Arg_Int32(args, 0), Arg_Float(args, 1), 1, 0, !Arg_Bool(args, 3), Arg_Int32(args, 2));
}
void F_PathEnd(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self != nullptr) self->StartPath(-1, 0, 1, 0, false, 0);
}
void F_PathPosition(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->SetPathPosition(Rel(args, 0, self->path_position));
}
void F_PathSpeed(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->SetPathSpeed(Rel(args, 0, self->path_speed));
}

// Creation reports an object that does not exist through Command_CreateInstance.
void F_CreateObject(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  Command_CreateInstance(Arg_Int32(args, 0), RelX(args, 1, self), RelY(args, 2, self));
}

void F_CreateObjectMotion(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  Command_CreateInstanceMoving(Arg_Int32(args, 0), RelX(args, 1, self), RelY(args, 2, self), Arg_Float(args, 3),
                               Arg_Float(args, 4));
}
// One of four objects, drawn at random among those that exist.
void F_CreateObjectRandom(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int32_t objects[4];
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    objects[i] = Arg_Int32(args, i);
    any = any || Object_Exists(objects[i]);
  }
  if (!any) return;
  int32_t object;
  do object = objects[Random_Int(4)];
  while (!Object_Exists(object));
  Command_CreateInstance(object, RelX(args, 4, self), RelY(args, 5, self));
}

void F_KillPosition(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  Position_Destroy(RelX(args, 0, self), RelY(args, 1, self));
}

void F_KillObject(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self != nullptr) Command_DestroyInstance(self);
}

void F_ChangeObject(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) Command_ChangeInstance(self, Arg_Int32(args, 0), Arg_Bool(args, 1));
}

void F_SpriteSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  Command_SetSprite(self, Arg_Int32(args, 0));
  if (Arg_Int32(args, 1) >= 0) self->SetImageIndex(Arg_Float(args, 1));
  self->image_speed = Arg_Float(args, 2);
}
void F_SetSprite(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  Command_SetSprite(self, Arg_Int32(args, 0));
  const float scale = Arg_Float(args, 1);
  if (scale > 0) {
    self->SetImageXScale(scale);
    self->SetImageYScale(scale);
  }
}
// Mirror 1 flips horizontally, 2 vertically, 3 both.
void F_SpriteTransform(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  const int32_t mirror = Arg_Int32(args, 3);
  const float xscale = Arg_Float(args, 0), yscale = Arg_Float(args, 1);
  self->SetImageXScale(mirror == 1 || mirror == 3 ? -xscale : xscale);
  self->SetImageYScale(mirror == 2 || mirror == 3 ? -yscale : yscale);
  self->SetImageAngle(Arg_Float(args, 2));
}

// Blend and alpha, written directly.
void F_SpriteColour(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  self->image_blend = Colour_SwapRB(uint32_t(Arg_Int32(args, 0)));  // kept red-high, as the variable stores it
  self->image_alpha = Arg_Float(args, 1);
}

void F_SetAlarm(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  const int32_t alarm = Arg_Int32(args, 1);
  int32_t value = Arg_Int32(args, 0);
  if (Action_Relative() && self->GetAlarm(alarm) >= 0) value += self->GetAlarm(alarm);
  self->SetAlarm(alarm, value);
}

void F_SetTimelinePosition(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->timeline_position = Rel(args, 0, self->timeline_position);
}
void F_SetTimelineSpeed(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->timeline_speed = Rel(args, 0, self->timeline_speed);
}
void F_SetTimeline(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  self->timeline_index = Arg_Int32(args, 0);
  self->timeline_position = Arg_Float(args, 1);
  self->timeline_running = 1;
}
// Start 0 means running; loop 1 means looping.
void F_TimelineSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return;
  self->timeline_index = Arg_Int32(args, 0);
  self->timeline_position = Arg_Float(args, 1);
  self->timeline_running = Arg_Int32(args, 2) == 0 ? 1 : 0;
  self->timeline_loop = Arg_Int32(args, 3) == 1 ? 1 : 0;
}
void F_TimelineStart(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self != nullptr) self->timeline_running = 1;
}
void F_TimelinePause(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self != nullptr) self->timeline_running = 0;
}
void F_TimelineStop(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (self == nullptr) return;
  self->timeline_running = 0;
  self->timeline_position = 0;
}

const BuiltinSpec kActionMotion[] = {
    {"action_set_relative", F_SetRelative, 1, false},
    {"action_move", F_Move, 2, false},
    {"action_set_motion", F_SetMotion, 2, false},
    {"action_set_hspeed", F_SetHSpeed, 1, false},
    {"action_set_vspeed", F_SetVSpeed, 1, false},
    {"action_set_gravity", F_SetGravity, 2, false},
    {"action_set_friction", F_SetFriction, 1, false},
    {"action_move_point", F_MovePoint, 3, false},
    {"action_move_to", F_MoveTo, 2, false},
    {"action_move_start", F_MoveStart, 0, false},
    {"action_move_random", F_MoveRandom, 2, false},
    {"action_snap", F_Snap, 2, false},
    {"action_wrap", F_Wrap, 1, false},
    {"action_reverse_xdir", F_ReverseX, 0, false},
    {"action_reverse_ydir", F_ReverseY, 0, false},
    {"action_move_contact", F_MoveContact, 3, false},
    {"action_bounce", F_Bounce, 2, false},
    {"action_path", F_Path, 4, false},
    {"action_path_end", F_PathEnd, 0, false},
    {"action_path_position", F_PathPosition, 1, false},
    {"action_path_speed", F_PathSpeed, 1, false},
    {"action_linear_step", F_LinearStep, 4, false},
    {"action_potential_step", F_PotentialStep, 4, false},
    {"action_create_object", F_CreateObject, 3, false},
    {"action_create_object_motion", F_CreateObjectMotion, 5, false},
    {"action_create_object_random", F_CreateObjectRandom, 6, false},
    {"action_change_object", F_ChangeObject, 2, false},
    {"action_kill_object", F_KillObject, 0, false},
    {"action_kill_position", F_KillPosition, 2, false},
    {"action_sprite_set", F_SpriteSet, 3, false},
    {"action_set_sprite", F_SetSprite, 2, false},
    {"action_sprite_transform", F_SpriteTransform, 4, true},
    {"action_sprite_color", F_SpriteColour, 2, true},
    {"action_sprite_colour", F_SpriteColour, 2, true},
    {"action_set_alarm", F_SetAlarm, 2, false},
    {"action_set_timeline", F_SetTimeline, 2, false},
    {"action_set_timeline_position", F_SetTimelinePosition, 1, false},
    {"action_set_timeline_speed", F_SetTimelineSpeed, 1, false},
    {"action_timeline_set", F_TimelineSet, 4, false},
    {"action_timeline_start", F_TimelineStart, 0, false},
    {"action_timeline_pause", F_TimelinePause, 0, false},
    {"action_timeline_stop", F_TimelineStop, 0, false},
};

}  // namespace

void Action_RegisterMotion() { Builtin_RegisterTable(kActionMotion); }
