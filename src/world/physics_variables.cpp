#include "world/physics_variables.h"

#include <cmath>

#include "core/error.h"
#include "core/variables.h"
#include "core/game_settings.h"
#include "world/global_variables.h"
#include "world/instance.h"
#include "world/object.h"
#include "world/room.h"
#include "world/world_state.h"

namespace {

constexpr float kDegrees = 180.0f / 3.1415927f;

PhysicsVariableServices& S() { return PhysicsVariable_Services(); }

double Number(RValue* v) { return v->Kind() == VALUE_REAL ? v->real : RValue_ToReal(v); }
float F32(RValue* v) { return static_cast<float>(Number(v)); }

void* Body(CInstance* in) { return in != nullptr && S().bodyOf != nullptr ? S().bodyOf(in) : nullptr; }
bool Scale(float* scale) { return S().worldScale != nullptr && S().worldScale(scale); }
PhysicsBodyState Read(void* body) {
  PhysicsBodyState state;
  if (S().read != nullptr) S().read(body, &state);
  return state;
}
float FrameRate() { return static_cast<float>(Game_FrameRate()); }

bool Undefined(RValue* r) {
  RValue_FreeToUndefined(r);
  return true;
}
bool Real(RValue* r, float x) {
  RValue_Destruct(r);
  *r = RValue_MakeReal(x);
  return true;
}

// Readers: `world` rows also need the room's physics world.
template <typename F>
bool ReadBody(CInstance* in, RValue* r, bool world, F value) {
  float scale = 0;
  if (world && !Scale(&scale)) return Undefined(r);
  void* body = Body(in);
  if (body == nullptr) return Undefined(r);
  return Real(r, value(Read(body), scale));
}

// Writers check the world (for `world` rows) and then the body, reporting
// what is missing.
template <typename F>
bool WriteBody(CInstance* in, bool world, F apply) {
  float scale = 0;
  if (world && !Scale(&scale)) {
    RuntimeError("Can not set any physics properties as physics has not been in this room.");
    return false;
  }
  void* body = Body(in);
  if (body == nullptr) {
    RuntimeError("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
                 in != nullptr ? Object_Name(in->object_index) : "<undefined>");
    return false;
  }
  apply(body, Read(body), scale);
  return true;
}

#define GET(name, world, expr)                                                                   \
  bool Get_##name(CInstance* in, int32_t, RValue* r) {                                          \
    return ReadBody(in, r, world, [](const PhysicsBodyState& b, float scale) -> float {        \
      (void)b;                                                                                   \
      (void)scale;                                                                               \
      return (expr);                                                                             \
    });                                                                                          \
  }
#define SET(name, world, fn, ...)                                                                   \
  bool Set_##name(CInstance* in, int32_t, RValue* v) {                                          \
    const float value = F32(v);                                                                  \
    const bool flag = Number(v) > 0.5;                                                           \
    return WriteBody(in, world, [&](void* body, const PhysicsBodyState& b, float scale) {       \
      (void)value, (void)flag, (void)b, (void)scale;                                             \
      if (S().fn != nullptr) S().fn(__VA_ARGS__);                                                       \
    });                                                                                          \
  }

GET(phy_rotation, false, b.angle * kDegrees)
SET(phy_rotation, false, setRotation, body, value)
GET(phy_angular_velocity, false, b.angularVelocity * kDegrees)
SET(phy_angular_velocity, false, setAngularVelocity, body, value)
GET(phy_position_x, true, b.x / scale)
SET(phy_position_x, true, setPosition, body, value * scale, b.y)
GET(phy_position_y, true, b.y / scale)
SET(phy_position_y, true, setPosition, body, b.x, value * scale)
GET(phy_linear_velocity_x, true, b.vx / scale)
SET(phy_linear_velocity_x, true, setLinearVelocity, body, value * scale, b.vy)
GET(phy_linear_velocity_y, true, b.vy / scale)
SET(phy_linear_velocity_y, true, setLinearVelocity, body, b.vx, value * scale)
GET(phy_speed_x, true, b.vx / scale / FrameRate())
SET(phy_speed_x, true, setLinearVelocity, body, value * scale * FrameRate(), b.vy)
GET(phy_speed_y, true, b.vy / scale / FrameRate())
SET(phy_speed_y, true, setLinearVelocity, body, b.vx, value * scale * FrameRate())
GET(phy_angular_damping, false, b.angularDamping)
SET(phy_angular_damping, false, setDamping, body, value, b.linearDamping)
GET(phy_linear_damping, false, b.linearDamping)
SET(phy_linear_damping, false, setDamping, body, b.angularDamping, value)
GET(phy_bullet, false, b.bullet ? 1.0f : 0.0f)
SET(phy_bullet, false, setBullet, body, flag)
GET(phy_fixed_rotation, false, b.fixedRotation ? 1.0f : 0.0f)
SET(phy_fixed_rotation, false, setFixedRotation, body, flag)
GET(phy_active, false, b.active ? 1.0f : 0.0f)
SET(phy_active, false, setActive, body, flag)
GET(phy_mass, false, b.mass)
GET(phy_inertia, false, b.inertiaAtCentre + b.mass * (b.localComX * b.localComX + b.localComY * b.localComY))
GET(phy_com_x, true, b.comX / scale)
GET(phy_com_y, true, b.comY / scale)
GET(phy_speed, true,
    std::sqrt((b.vx / scale / FrameRate()) * (b.vx / scale / FrameRate()) +
              (b.vy / scale / FrameRate()) * (b.vy / scale / FrameRate())))
GET(phy_dynamic, false, b.type == 2 ? 1.0f : 0.0f)
GET(phy_kinematic, false, b.type == 1 ? 1.0f : 0.0f)
GET(phy_sleeping, false, b.awake ? 0.0f : 1.0f)
GET(phy_position_xprevious, true, b.previousX / scale)
GET(phy_position_yprevious, true, b.previousY / scale)

// Contacts need the world only.
bool Get_phy_collision_points(CInstance* in, int32_t, RValue* r) {
  float scale = 0;
  if (!Scale(&scale)) return Undefined(r);
  return Real(r, static_cast<float>(S().collisionPointCount ? S().collisionPointCount(in) : 0));
}
template <bool Normal, bool Y>
bool GetContact(CInstance* in, int32_t index, RValue* r) {
  float scale = 0;
  if (!Scale(&scale)) return Undefined(r);
  auto query = Normal ? S().collisionNormal : S().collisionPoint;
  float x = 0, y = 0;
  if (query == nullptr || !query(in, index, &x, &y)) return true;  // the result stays as handed in
  return Real(r, Y ? y : x);
}

}  // namespace

PhysicsVariableServices& PhysicsVariable_Services() {
  static PhysicsVariableServices services;
  return services;
}

void PhysicsVariables_Register() {
#define RW(name) BuiltinVariable_Register(#name, Get_##name, Set_##name)
#define RO(name) BuiltinVariable_Register(#name, Get_##name, nullptr)
  RW(phy_rotation), RW(phy_position_x), RW(phy_position_y), RW(phy_angular_velocity);
  RW(phy_linear_velocity_x), RW(phy_linear_velocity_y), RW(phy_speed_x), RW(phy_speed_y);
  RW(phy_angular_damping), RW(phy_linear_damping), RW(phy_bullet), RW(phy_fixed_rotation), RW(phy_active);
  RO(phy_mass), RO(phy_inertia), RO(phy_com_x), RO(phy_com_y), RO(phy_speed), RO(phy_dynamic);
  RO(phy_kinematic), RO(phy_sleeping), RO(phy_position_xprevious), RO(phy_position_yprevious);
  RO(phy_collision_points);
  BuiltinVariable_Register("phy_collision_x", GetContact<false, false>, nullptr);
  BuiltinVariable_Register("phy_collision_y", GetContact<false, true>, nullptr);
  BuiltinVariable_Register("phy_col_normal_x", GetContact<true, false>, nullptr);
  BuiltinVariable_Register("phy_col_normal_y", GetContact<true, true>, nullptr);
#undef RW
#undef RO
}
