#include "world/world_run.h"

#include <cmath>

#include "assets/sprite.h"
#include "core/program.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/room/run_state.h"
#include "variable_values.h"

namespace {

int32_t g_boundary = 0;

// ---------------------------------------------------------------------------
// Setter conventions

int32_t F32Nearest(RValue* v) { return NearestInt32(Variable_Float(v)); }
bool FlagNonZero(RValue* v) { return F32Nearest(v) != 0; }
bool FlagRoundsToOne(RValue* v) { return NearestInt32(RValue_AsReal(v)) > 0.5; }
// Array variables bring a missing or out-of-range index to 0.
int32_t AlarmIndex(int32_t i) { return i >= 0 && i < 12 ? i : 0; }

bool Put(RValue* result, double value) {
  *result = RValue_MakeReal(value);
  return true;
}

uint32_t SwapRB(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

// Sprite measure times a scale; 0 when the sprite does not exist.
double SpriteMeasure(CInstance* in, int which) {
  if (!Sprite_Exists(in->sprite_index)) return 0;
  int32_t v[4] = {};
  Instance_SpriteSize(in->sprite_index, &v[0], &v[1], &v[2], &v[3]);
  const double scale = (which == 0 || which == 2) ? in->image_xscale : in->image_yscale;
  return double(float(v[which])) * scale;
}

// clang-format off
#define GET(name, expr) \
  bool Get_##name(CInstance* in, int32_t, RValue* r) { return Put(r, (expr)); }
#define GETI(name, expr) \
  bool Get_##name(CInstance* in, int32_t i, RValue* r) { (void)i; return Put(r, (expr)); }
#define SET(name, body) \
  bool Set_##name(CInstance* in, int32_t, RValue* v) { body; return true; }
// clang-format on

GET(x, in->x)
SET(x, in->SetPosition(Variable_Float(v), in->y))
GET(y, in->y)
SET(y, in->SetPosition(in->x, Variable_Float(v)))
GET(xprevious, in->xprevious)
SET(xprevious, in->xprevious = Variable_Float(v))
GET(yprevious, in->yprevious)
SET(yprevious, in->yprevious = Variable_Float(v))
GET(xstart, in->xstart)
SET(xstart, in->xstart = Variable_Float(v))
GET(ystart, in->ystart)
SET(ystart, in->ystart = Variable_Float(v))
GET(hspeed, in->hspeed)
SET(hspeed, in->SetHSpeed(Variable_Float(v)))
GET(vspeed, in->vspeed)
SET(vspeed, in->SetVSpeed(Variable_Float(v)))
GET(direction, in->direction)
SET(direction, in->SetDirection(Variable_Float(v)))
GET(speed, in->speed)
SET(speed, in->SetSpeed(Variable_Float(v)))
GET(friction, in->Friction())
SET(friction, in->SetFriction(Variable_Float(v)))
GET(gravity, in->Gravity())
SET(gravity, in->SetGravity(Variable_Float(v)))
GET(gravity_direction, in->gravity_direction)
SET(gravity_direction, in->gravity_direction = Variable_Float(v))
GET(object_index, in->object_index)
GET(id, in->id)
GETI(alarm, in->GetAlarm(AlarmIndex(i)))
bool Set_alarm(CInstance* in, int32_t i, RValue* v) {
  in->SetAlarm(AlarmIndex(i), F32Nearest(v));
  return true;
}
GET(solid, in->solid)
SET(solid, in->solid = FlagNonZero(v))
GET(visible, in->visible)
SET(visible, in->visible = FlagNonZero(v))
GET(persistent, in->persistent)
SET(persistent, in->persistent = FlagNonZero(v))
GET(depth, in->depth)
bool Set_depth(CInstance* in, int32_t, RValue* v) {
  const float d = Variable_Float(v);
  if (d == in->depth) return true;
  in->depth = d;
  PointerSet_Add(Instance_DepthSet(), in);
  Layer_UpdateInstanceDepth(Room_Current(), in);
  return true;
}
GET(bbox_left, (in->UpdateBoundingBox(), in->bboxLeft))
GET(bbox_right, (in->UpdateBoundingBox(), in->bboxRight))
GET(bbox_top, (in->UpdateBoundingBox(), in->bboxTop))
GET(bbox_bottom, (in->UpdateBoundingBox(), in->bboxBottom))
GET(sprite_index, in->sprite_index)
SET(sprite_index, in->SetSpriteIndex(RValue_ToInt32(v)))
GET(image_index, in->image_index)
SET(image_index, in->SetImageIndex(Variable_Float(v)))
GET(image_single, in->image_speed != 0 ? -1.0 : double(in->image_index))
bool Set_image_single(CInstance* in, int32_t, RValue* v) {
  const double n = RValue_AsReal(v);
  if (n < 0) {
    in->image_speed = 1;
  } else {
    in->SetImageIndex(static_cast<float>(n));
    in->image_speed = 0;
  }
  return true;
}
GET(image_number, in->GetImageNumber())
GET(sprite_width, SpriteMeasure(in, 0))
GET(sprite_height, SpriteMeasure(in, 1))
GET(sprite_xoffset, SpriteMeasure(in, 2))
GET(sprite_yoffset, SpriteMeasure(in, 3))
GET(image_xscale, in->image_xscale)
SET(image_xscale, in->SetImageXScale(Variable_Float(v)))
GET(image_yscale, in->image_yscale)
SET(image_yscale, in->SetImageYScale(Variable_Float(v)))
GET(image_angle, in->image_angle)
SET(image_angle, in->SetImageAngle(Variable_Float(v)))
GET(image_alpha, in->image_alpha)
SET(image_alpha, in->image_alpha = Variable_Float(v))
GET(image_blend, double(SwapRB(in->image_blend)))
bool Set_image_blend(CInstance* in, int32_t, RValue* v) {
  const double n = RValue_AsReal(v);
  const int64_t whole = std::isfinite(n) ? static_cast<int64_t>(n) : 0;
  in->image_blend = SwapRB(static_cast<uint32_t>(whole));
  return true;
}
GET(image_speed, in->image_speed)
SET(image_speed, in->image_speed = Variable_Float(v))
GET(mask_index, in->mask_index)
SET(mask_index, in->SetMaskIndex(F32Nearest(v)))
GET(path_index, in->path_index)
GET(path_position, in->path_position)
SET(path_position, in->SetPathPosition(Variable_Float(v)))
GET(path_positionprevious, in->path_positionprevious)
SET(path_positionprevious, in->SetPathPositionPrevious(Variable_Float(v)))
GET(path_speed, in->path_speed)
SET(path_speed, in->SetPathSpeed(Variable_Float(v)))
GET(path_scale, in->path_scale)
SET(path_scale, in->path_scale = Variable_Float(v))
GET(path_orientation, in->path_orientation)
SET(path_orientation, in->path_orientation = Variable_Float(v))
GET(path_endaction, in->path_endaction)
SET(path_endaction, in->path_endaction = F32Nearest(v))
GET(timeline_index, in->timeline_index)
SET(timeline_index, in->timeline_index = F32Nearest(v))
GET(timeline_position, in->timeline_position)
SET(timeline_position, in->timeline_position = Variable_Float(v))
GET(timeline_speed, in->timeline_speed)
SET(timeline_speed, in->timeline_speed = Variable_Float(v))
GET(timeline_running, in->timeline_running)
SET(timeline_running, in->timeline_running = FlagRoundsToOne(v))
GET(timeline_loop, in->timeline_loop)
SET(timeline_loop, in->timeline_loop = FlagRoundsToOne(v))
bool Get_async_load(CInstance*, int32_t, RValue* r) { return Put(r, Async_Load()); }
bool Get_one(CInstance*, int32_t, RValue* r) { return Put(r, 1); }

// The body of an instance in pixels, degrees and pixels per frame, in the
// group's order (read-write first).
// clang-format off
const char* const kPhysicsVariables[] = {
    "phy_rotation", "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
    "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping", "phy_linear_damping",
    "phy_bullet", "phy_fixed_rotation", "phy_active", "phy_mass", "phy_inertia", "phy_com_x", "phy_com_y",
    "phy_speed", "phy_dynamic", "phy_kinematic", "phy_sleeping", "phy_position_xprevious",
    "phy_position_yprevious", "phy_collision_points", "phy_collision_x", "phy_collision_y", "phy_col_normal_x",
    "phy_col_normal_y"};
// clang-format on
bool Get_delta_time(CInstance*, int32_t, RValue* r) { return Put(r, double(World_DeltaTime())); }
// The layer an instance is on (-1 none); setting it moves the instance there,
// or to the dynamic layer of its depth when no layer has that id.
bool Get_layer(CInstance* in, int32_t, RValue* r) { return Put(r, in->onLayer ? in->layerId : -1); }
bool Set_layer(CInstance* in, int32_t, RValue* v) {
  CRoom* room = Room_Current();
  Layer_RemoveInstance(room, in);
  in->onLayer = 0;
  const double n = RValue_AsReal(v);
  in->layerId = std::isfinite(n) && std::fabs(n) < 2147483648.0 ? static_cast<int32_t>(n) : -1;
  if (CLayer* layer = Layer_GetFromID(room, in->layerId); layer != nullptr) {
    Layer_AddInstance(room, layer, in);
  } else {
    Layer_AddInstanceToRoom(room, in);
  }
  return true;
}

#undef GET
#undef GETI
#undef SET

}  // namespace

void InstanceVariables_Register() {
#define RW(name) BuiltinVariable_Register(#name, Get_##name, Set_##name)
#define RO(name) BuiltinVariable_Register(#name, Get_##name, nullptr)
  RW(x), RW(y), RW(xprevious), RW(yprevious), RW(xstart), RW(ystart), RW(hspeed), RW(vspeed);
  RW(direction), RW(speed), RW(friction), RW(gravity), RW(gravity_direction), RO(object_index), RO(id);
  RW(alarm), RW(solid), RW(visible), RW(persistent), RW(depth);
  RO(bbox_left), RO(bbox_right), RO(bbox_top), RO(bbox_bottom), RW(sprite_index), RW(image_index);
  RW(image_single), RO(image_number), RO(sprite_width), RO(sprite_height), RO(sprite_xoffset), RO(sprite_yoffset);
  RW(image_xscale), RW(image_yscale), RW(image_angle), RW(image_alpha), RW(image_blend), RW(image_speed);
  RW(mask_index), RO(path_index), RW(path_position), RW(path_positionprevious), RW(path_speed), RW(path_scale);
  RW(path_orientation), RW(path_endaction), RW(timeline_index), RW(timeline_position), RW(timeline_speed);
  RW(timeline_running), RW(timeline_loop), RO(async_load);
  // The areas that own them provide these (event_data: the skeleton and
  // gesture events' map; iap_data: the store event's map; the physics body;
  // display_aa: what the display device offers).
  BuiltinVariable_Reserve("event_data");
  BuiltinVariable_Reserve("iap_data");
  for (const char* name : kPhysicsVariables) BuiltinVariable_Reserve(name);
  BuiltinVariable_Reserve("display_aa");
  RO(delta_time);
  BuiltinVariable_Register("webgl_enabled", Get_one, nullptr);
  RW(layer);
#undef RW
#undef RO
  g_boundary = BuiltinVariable_Count();
}

int32_t InstanceVariables_Boundary() { return g_boundary; }
