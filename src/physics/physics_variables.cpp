// The physics members of the instance group of builtin variables: the body
// of an instance read and written in pixels, degrees and pixels per frame.
// The world names them in the group's order; physics gives them their
// accessors.
#include <cmath>

#include "core/diagnostics.h"
#include "core/program.h"
#include "physics/physics.h"
#include "physics_object.h"
#include "physics_variables.h"
#include "physics_world.h"
#include "world/instance.h"

namespace {

constexpr float kDegrees = 180.0f / 3.1415927f;

double Number(RValue* v) { return v->Kind() == VALUE_REAL ? v->real : RValue_ToReal(v); }
float F32(RValue* v) { return static_cast<float>(Number(v)); }

// A body's state in metres, radians and seconds.
struct BodyState {
  int32_t type = 0;  // 0 static, 1 kinematic, 2 dynamic
  bool awake = true, bullet = false, fixedRotation = false, active = true;
  float x = 0, y = 0, angle = 0;
  float comX = 0, comY = 0;            // world centre of mass
  float localComX = 0, localComY = 0;  // local centre of mass
  float vx = 0, vy = 0, angularVelocity = 0;
  float mass = 0, inertiaAtCentre = 0;
  float linearDamping = 0, angularDamping = 0;
  float previousX = 0, previousY = 0;  // recorded by the physics object
};

BodyState Read(const PhysicsObject* object) {
  const b2Body* b = object->body;
  BodyState state;
  state.type = int32_t(b->GetType());
  state.awake = b->IsAwake();
  state.bullet = b->IsBullet();
  state.fixedRotation = b->IsFixedRotation();
  state.active = b->IsEnabled();
  state.x = b->GetPosition().x;
  state.y = b->GetPosition().y;
  state.angle = b->GetAngle();
  state.comX = b->GetWorldCenter().x;
  state.comY = b->GetWorldCenter().y;
  state.localComX = b->GetLocalCenter().x;
  state.localComY = b->GetLocalCenter().y;
  state.vx = b->GetLinearVelocity().x;
  state.vy = b->GetLinearVelocity().y;
  state.angularVelocity = b->GetAngularVelocity();
  state.mass = b->GetMass();
  // The library gives the inertia about the origin; the state holds it
  // about the centre.
  state.inertiaAtCentre = b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
  state.linearDamping = b->GetLinearDamping();
  state.angularDamping = b->GetAngularDamping();
  state.previousX = object->previousX;
  state.previousY = object->previousY;
  return state;
}

// The current room's world scale in metres per pixel; false without a world.
bool Scale(float* scale) {
  const PhysicsWorld* world = PhysicsWorld_Current();
  if (world != nullptr) *scale = world->scale;
  return world != nullptr;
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
  const PhysicsObject* body = Body_Of(in);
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
  PhysicsObject* body = Body_Of(in);
  if (body == nullptr) {
    RuntimeError(
        "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
        in != nullptr ? Object_Name(in->object_index) : "<undefined>");
    return false;
  }
  apply(body, Read(body), scale);
  return true;
}

#define GET(name, world, expr)                                                   \
  bool Get_##name(CInstance* in, int32_t, RValue* r) {                           \
    return ReadBody(in, r, world, [](const BodyState& b, float scale) -> float { \
      (void)b;                                                                   \
      (void)scale;                                                               \
      return (expr);                                                             \
    });                                                                          \
  }
// `statement` works on the body's object `o` (each of its operations wakes
// the body where it should; a non-zero velocity turns a static body kinematic).
#define SET(name, world, statement)                                                      \
  bool Set_##name(CInstance* in, int32_t, RValue* v) {                                   \
    const float value = F32(v);                                                          \
    const bool flag = Number(v) > 0.5;                                                   \
    return WriteBody(in, world, [&](PhysicsObject* o, const BodyState& b, float scale) { \
      (void)value, (void)flag, (void)b, (void)scale;                                     \
      statement;                                                                         \
    });                                                                                  \
  }

GET(phy_rotation, false, b.angle* kDegrees)
SET(phy_rotation, false, o->SetRotation(value))
GET(phy_angular_velocity, false, b.angularVelocity* kDegrees)
SET(phy_angular_velocity, false, o->SetAngularVelocity(value))
GET(phy_position_x, true, b.x / scale)
SET(phy_position_x, true, o->SetPosition(value* scale, b.y))
GET(phy_position_y, true, b.y / scale)
SET(phy_position_y, true, o->SetPosition(b.x, value* scale))
GET(phy_linear_velocity_x, true, b.vx / scale)
SET(phy_linear_velocity_x, true, o->SetLinearVelocity(value* scale, b.vy))
GET(phy_linear_velocity_y, true, b.vy / scale)
SET(phy_linear_velocity_y, true, o->SetLinearVelocity(b.vx, value* scale))
GET(phy_speed_x, true, b.vx / scale / FrameRate())
SET(phy_speed_x, true, o->SetLinearVelocity(value* scale* FrameRate(), b.vy))
GET(phy_speed_y, true, b.vy / scale / FrameRate())
SET(phy_speed_y, true, o->SetLinearVelocity(b.vx, value* scale* FrameRate()))
GET(phy_angular_damping, false, b.angularDamping)
SET(phy_angular_damping, false, o->body->SetAngularDamping(value))
GET(phy_linear_damping, false, b.linearDamping)
SET(phy_linear_damping, false, o->body->SetLinearDamping(value))
GET(phy_bullet, false, b.bullet ? 1.0f : 0.0f)
SET(phy_bullet, false, o->body->SetBullet(flag))
GET(phy_fixed_rotation, false, b.fixedRotation ? 1.0f : 0.0f)
SET(phy_fixed_rotation, false, o->body->SetFixedRotation(flag))
GET(phy_active, false, b.active ? 1.0f : 0.0f)
SET(phy_active, false, o->body->SetEnabled(flag))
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

// Contacts of the collision being handled, in pixels: they need the world only.
bool Get_phy_collision_points(CInstance* in, int32_t, RValue* r) {
  const PhysicsWorld* world = PhysicsWorld_Current();
  if (world == nullptr) return Undefined(r);
  return Real(r, static_cast<float>(world->CollisionPointCount(in)));
}
template <bool Normal, bool Y>
bool GetContact(CInstance* in, int32_t index, RValue* r) {
  const PhysicsWorld* world = PhysicsWorld_Current();
  if (world == nullptr) return Undefined(r);
  float x = 0, y = 0;
  const bool found = Normal ? world->CollisionNormal(in, index, &x, &y) : world->CollisionPoint(in, index, &x, &y);
  if (!found) return true;  // no such point: the result stays as handed in
  return Real(r, Y ? y : x);
}

}  // namespace

void Physics_ProvideVariables() {
#define RW(name) BuiltinVariable_Provide(#name, Get_##name, Set_##name)
#define RO(name) BuiltinVariable_Provide(#name, Get_##name, nullptr)
  RW(phy_rotation), RW(phy_position_x), RW(phy_position_y), RW(phy_angular_velocity);
  RW(phy_linear_velocity_x), RW(phy_linear_velocity_y), RW(phy_speed_x), RW(phy_speed_y);
  RW(phy_angular_damping), RW(phy_linear_damping), RW(phy_bullet), RW(phy_fixed_rotation), RW(phy_active);
  RO(phy_mass), RO(phy_inertia), RO(phy_com_x), RO(phy_com_y), RO(phy_speed), RO(phy_dynamic);
  RO(phy_kinematic), RO(phy_sleeping), RO(phy_position_xprevious), RO(phy_position_yprevious);
  RO(phy_collision_points);
  BuiltinVariable_Provide("phy_collision_x", GetContact<false, false>, nullptr);
  BuiltinVariable_Provide("phy_collision_y", GetContact<false, true>, nullptr);
  BuiltinVariable_Provide("phy_col_normal_x", GetContact<true, false>, nullptr);
  BuiltinVariable_Provide("phy_col_normal_y", GetContact<true, true>, nullptr);
#undef RW
#undef RO
}
