// The physics builtins of the world, the fixture definitions and the bodies.
#include <cmath>

#include "core/diagnostics.h"
#include "builtins_common.h"
#include "physics/physics.h"
#include "physics_debug_draw.h"
#include "physics_fixture.h"
#include "physics_object.h"
#include "physics_world.h"
#include "world/instance.h"
#include "world/room.h"

PhysicsWorld* Physics_World(const char* prefix) {
  PhysicsWorld* world = PhysicsWorld_Current();
  if (world != nullptr) return world;
  if (prefix != nullptr) {
    RuntimeWarning("%s() %s", prefix, kNoWorld);
  } else {
    RuntimeWarning("%s", kNoWorld);
  }
  return nullptr;
}

PhysicsFixture* Physics_Fixture(RValue* args, int index) {
  PhysicsFixture* fixture = PhysicsFixture_Find(Arg_Int32(args, index));
  if (fixture == nullptr) RuntimeWarning("The physics fixture does not exist");
  return fixture;
}

PhysicsObject* Physics_SelfBody(CInstance* self) {
  PhysicsObject* body = Body_Of(self);
  if (body == nullptr) RuntimeWarning("%s", kNoBody);
  return body;
}

namespace {

bool FiniteArguments(RValue* args, int argc) {
  for (int i = 0; i < argc; ++i) {
    if (!PhysicsCheckFinite({Arg_Float(args, i)})) return false;
  }
  return true;
}

// Iterates the live instances a target names, with `self` and `other` as the
// calling event's.
template <typename F>
void ForEachLive(int32_t target, CInstance* self, CInstance* other, F visit) {
  CInstanceIterator it;
  for (it.Begin(target, self, other, false); it.Current() != nullptr; it.Advance()) {
    CInstance* instance = it.Current();
    if (instance->IsActive() && !visit(instance)) return;
  }
}

// ---------------------------------------------------------------------------
// World
// ---------------------------------------------------------------------------

PHYSICS_BUILTIN(F_PhysicsWorldCreate) {
  CRoom* room = Room_Current();
  if (room == nullptr) {
    RuntimeWarning("No room is available to create a physics world for");
    return;
  }
  const float scale = Arg_Float(args, 0);
  const int32_t speed = PhysicsWorld_FrameSpeed();
  if (!PhysicsWorld_ValidScale(scale)) return;
  if (room->physics != nullptr) {
    room->physics->scale = scale;
    room->physics->updateSpeed = speed;
    return;
  }
  PhysicsWorld_CreateFor(room, scale, speed);
}

// The world builtins other than create: the room, then its world.
PhysicsWorld* WorldOfRoom() {
  if (Room_Current() == nullptr) {
    RuntimeWarning("No room is available to create a physics world for");
    return nullptr;
  }
  return Physics_World();
}

PHYSICS_BUILTIN(F_PhysicsWorldGravity) {
  if (PhysicsWorld* world = WorldOfRoom()) world->SetGravity(Arg_Float(args, 0), Arg_Float(args, 1));
}
PHYSICS_BUILTIN(F_PhysicsWorldUpdateSpeed) {
  if (PhysicsWorld* world = WorldOfRoom()) world->updateSpeed = Arg_Int32(args, 0);
}
PHYSICS_BUILTIN(F_PhysicsWorldUpdateIterations) {
  if (PhysicsWorld* world = WorldOfRoom()) world->iterations = Arg_Int32(args, 0);
}
PHYSICS_BUILTIN(F_PhysicsWorldDrawDebug) {
  if (PhysicsWorld* world = WorldOfRoom()) world->DrawDebug(Arg_UInt32(args, 0));
}
PHYSICS_BUILTIN(F_PhysicsPauseEnable) {
  if (PhysicsWorld* world = Physics_World("physics_pause_enable")) world->paused = Arg_Bool(args, 0);
}

// ---------------------------------------------------------------------------
// Fixture definitions
// ---------------------------------------------------------------------------

PHYSICS_BUILTIN(F_PhysicsFixtureCreate) { ResultReal(result, PhysicsFixture_Create()->id); }

#define FIXTURE_SETTER(name, statement)                 \
  PHYSICS_BUILTIN(name) {                               \
    PhysicsFixture* fixture = Physics_Fixture(args, 0); \
    if (fixture == nullptr) return;                     \
    statement;                                          \
  }
FIXTURE_SETTER(F_PhysicsFixtureSetKinematic, fixture->kinematic = true)
FIXTURE_SETTER(F_PhysicsFixtureSetAwake, fixture->awake = Arg_Bool(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetDensity, fixture->density = Arg_Float(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetRestitution, fixture->restitution = Arg_Float(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetFriction, fixture->friction = Arg_Float(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetCollisionGroup, fixture->group = int16_t(Arg_Int32(args, 1) & 0xFFFF))
FIXTURE_SETTER(F_PhysicsFixtureSetSensor, fixture->sensor = Arg_Bool(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetLinearDamping, fixture->linearDamping = Arg_Float(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetAngularDamping, fixture->angularDamping = Arg_Float(args, 1))
FIXTURE_SETTER(F_PhysicsFixtureSetPolygonShape, fixture->SetPolygon())
FIXTURE_SETTER(F_PhysicsFixtureSetChainShape, fixture->SetChain(Arg_Bool(args, 1)))
#undef FIXTURE_SETTER

// The shape setters that take lengths need the world for its scale.
#define FIXTURE_SHAPE(name, statement)                  \
  PHYSICS_BUILTIN(name) {                               \
    PhysicsFixture* fixture = Physics_Fixture(args, 0); \
    if (fixture == nullptr) return;                     \
    PhysicsWorld* world = Physics_World();              \
    if (world == nullptr) return;                       \
    const float s = world->scale;                       \
    statement;                                          \
  }
FIXTURE_SHAPE(F_PhysicsFixtureSetCircleShape, fixture->SetCircle(Arg_Float(args, 1) * s))
FIXTURE_SHAPE(F_PhysicsFixtureSetBoxShape, fixture->SetBox(Arg_Float(args, 1) * s, Arg_Float(args, 2) * s))
FIXTURE_SHAPE(F_PhysicsFixtureSetEdgeShape, fixture->SetEdge(Arg_Float(args, 1) * s, Arg_Float(args, 2) * s,
                                                             Arg_Float(args, 3) * s, Arg_Float(args, 4) * s))
FIXTURE_SHAPE(
    F_PhysicsFixtureAddPoint, if (!fixture->AddPoint(Arg_Float(args, 1) * s, Arg_Float(args, 2) * s)) {
      RuntimeWarning("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
    })
#undef FIXTURE_SHAPE

void Bind(RValue& result, CInstance* self, RValue* args, float offsetX, float offsetY) {
  ResultReal(result, -1);
  PhysicsFixture* fixture = Physics_Fixture(args, 0);
  if (fixture == nullptr) return;
  PhysicsWorld* world = PhysicsWorld_Current();
  if (world == nullptr) {
    RuntimeWarning("Cannot bind a fixture if no physics world exists for the current room");
    return;
  }
  int32_t index = -1;
  ForEachLive(Arg_Int32(args, 1), self, self, [&](CInstance* instance) {
    index = PhysicsWorld_BindFixture(world, *fixture, instance, offsetX, offsetY);
    return true;
  });
  ResultReal(result, index);
}

PHYSICS_BUILTIN(F_PhysicsFixtureBind) { Bind(result, self, args, 0, 0); }
PHYSICS_BUILTIN(F_PhysicsFixtureBindExt) { Bind(result, self, args, Arg_Float(args, 2), Arg_Float(args, 3)); }
PHYSICS_BUILTIN(F_PhysicsFixtureDelete) { PhysicsFixture_Delete(Arg_Int32(args, 0)); }

// ---------------------------------------------------------------------------
// Bodies: the calling instance's first, then the world
// ---------------------------------------------------------------------------

// Every argument is a number handed on to the library: all must be finite.
#define BODY_WITH_WORLD(name, statement)                          \
  PHYSICS_BUILTIN(name) {                                         \
    PhysicsObject* object = Physics_SelfBody(self);               \
    if (object == nullptr) return;                                \
    PhysicsWorld* world = Physics_World();                        \
    if (world == nullptr || !FiniteArguments(args, argc)) return; \
    b2Body* body = object->body;                                  \
    const float s = world->scale;                                 \
    statement;                                                    \
  }
BODY_WITH_WORLD(F_PhysicsApplyForce, body->ApplyForce(b2Vec2(Arg_Float(args, 2), Arg_Float(args, 3)),
                                                      b2Vec2(Arg_Float(args, 0) * s, Arg_Float(args, 1) * s), true))
BODY_WITH_WORLD(F_PhysicsApplyImpulse,
                body->ApplyLinearImpulse(b2Vec2(Arg_Float(args, 2), Arg_Float(args, 3)),
                                         b2Vec2(Arg_Float(args, 0) * s, Arg_Float(args, 1) * s), true))
BODY_WITH_WORLD(F_PhysicsApplyAngularImpulse, (void)s; body->ApplyAngularImpulse(Arg_Float(args, 0), true))
BODY_WITH_WORLD(F_PhysicsApplyLocalForce,
                body->ApplyForce(body->GetWorldVector(b2Vec2(Arg_Float(args, 2), Arg_Float(args, 3))),
                                 body->GetWorldPoint(b2Vec2(Arg_Float(args, 0) * s, Arg_Float(args, 1) * s)), true))
BODY_WITH_WORLD(F_PhysicsApplyLocalImpulse,
                body->ApplyLinearImpulse(body->GetWorldVector(b2Vec2(Arg_Float(args, 2), Arg_Float(args, 3))),
                                         body->GetWorldPoint(b2Vec2(Arg_Float(args, 0) * s, Arg_Float(args, 1) * s)),
                                         true))
BODY_WITH_WORLD(F_PhysicsDrawDebug, (void)body; PhysicsObject_DrawDebug(*object, 1.0f / s))
#undef BODY_WITH_WORLD

PHYSICS_BUILTIN(F_PhysicsApplyTorque) {
  PhysicsObject* object = Physics_SelfBody(self);
  if (object != nullptr && FiniteArguments(args, argc)) object->body->ApplyTorque(Arg_Float(args, 0), true);
}

// The library asserts a positive inertia about the centre of mass.
PHYSICS_BUILTIN(F_PhysicsMassProperties) {
  PhysicsObject* object = Physics_SelfBody(self);
  if (object == nullptr) return;
  PhysicsWorld* world = Physics_World();
  if (world == nullptr) return;
  if (!FiniteArguments(args, argc)) return;
  b2MassData mass;
  mass.mass = Arg_Float(args, 0);
  mass.center.Set(Arg_Float(args, 1) * world->scale, Arg_Float(args, 2) * world->scale);
  mass.I = Arg_Float(args, 3);
  b2Body* body = object->body;
  if (body->GetType() != b2_dynamicBody) return;
  const float mass1 = mass.mass > 0 ? mass.mass : 1.0f;
  if (mass.I > 0 && !body->IsFixedRotation() &&
      !PhysicsCheck(mass.I - mass1 * b2Dot(mass.center, mass.center) > 0, "m_I > 0.0f")) {
    return;
  }
  body->SetMassData(&mass);
}

PHYSICS_BUILTIN(F_PhysicsTestOverlap) {
  ResultReal(result, 0);
  PhysicsObject* object = Physics_SelfBody(self);
  if (object == nullptr) return;
  PhysicsWorld* world = Physics_World();
  if (world == nullptr) return;
  int32_t target = Arg_Int32(args, 3);
  if (target == -1) target = self->id;
  const float x = Arg_Float(args, 0) * world->scale, y = Arg_Float(args, 1) * world->scale;
  const float angle = Arg_Float(args, 2) * kPhysicsPi / 180.0f;
  ForEachLive(target, self, other, [&](CInstance* instance) {
    const PhysicsObject* with = Body_Of(instance);
    if (with == nullptr || !PhysicsWorld_TestOverlap(*object, *with, x, y, angle)) return true;
    ResultReal(result, 1);
    return false;
  });
}

PHYSICS_BUILTIN(F_PhysicsRemoveFixture) {
  ResultReal(result, -1);
  if (Physics_World() == nullptr) return;
  const int32_t index = Arg_Int32(args, 1);
  ForEachLive(Arg_Int32(args, 0), self, other, [&](CInstance* instance) {
    if (PhysicsObject* body = Body_Of(instance)) ResultReal(result, body->RemoveFixture(index) ? 1 : 0);
    return true;
  });
}

template <float (b2Fixture::*Get)() const>
void GetMaterial(RValue& result, CInstance* self, RValue* args) {
  PhysicsObject* object = Physics_SelfBody(self);
  if (object == nullptr) {
    ResultReal(result, -1);
    return;
  }
  const b2Fixture* fixture = object->Fixture(Arg_Int32(args, 0));
  ResultReal(result, fixture != nullptr ? (fixture->*Get)() : 0.0f);
}
PHYSICS_BUILTIN(F_PhysicsGetFriction) { GetMaterial<&b2Fixture::GetFriction>(result, self, args); }
PHYSICS_BUILTIN(F_PhysicsGetDensity) { GetMaterial<&b2Fixture::GetDensity>(result, self, args); }
PHYSICS_BUILTIN(F_PhysicsGetRestitution) { GetMaterial<&b2Fixture::GetRestitution>(result, self, args); }

template <typename F>
void SetMaterial(RValue& result, CInstance* self, RValue* args, F set) {
  ResultReal(result, 0);
  PhysicsObject* object = Physics_SelfBody(self);
  if (object == nullptr) return;
  if (b2Fixture* fixture = object->Fixture(Arg_Int32(args, 0))) set(fixture, Arg_Float(args, 1));
}
PHYSICS_BUILTIN(F_PhysicsSetFriction) {
  SetMaterial(result, self, args, [](b2Fixture* f, float v) { f->SetFriction(v); });
}
PHYSICS_BUILTIN(F_PhysicsSetRestitution) {
  SetMaterial(result, self, args, [](b2Fixture* f, float v) { f->SetRestitution(v); });
}
PHYSICS_BUILTIN(F_PhysicsSetDensity) {
  SetMaterial(result, self, args, [](b2Fixture* f, float v) {
    if (!PhysicsCheck(b2IsValid(v) && v >= 0.0f, "b2IsValid(density) && density >= 0.0f")) return;
    f->SetDensity(v);
    f->GetBody()->ResetMassData();
  });
}

const BuiltinSpec kPhysicsWorld[] = {
    {"physics_world_create", F_PhysicsWorldCreate, 1},
    {"physics_world_gravity", F_PhysicsWorldGravity, 2},
    {"physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1},
    {"physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1},
    {"physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1},
    {"physics_pause_enable", F_PhysicsPauseEnable, 1},
    {"physics_fixture_create", F_PhysicsFixtureCreate, 0},
    {"physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1},
    {"physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2},
    {"physics_fixture_set_density", F_PhysicsFixtureSetDensity, 2},
    {"physics_fixture_set_restitution", F_PhysicsFixtureSetRestitution, 2},
    {"physics_fixture_set_friction", F_PhysicsFixtureSetFriction, 2},
    {"physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2},
    {"physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2},
    {"physics_fixture_set_linear_damping", F_PhysicsFixtureSetLinearDamping, 2},
    {"physics_fixture_set_angular_damping", F_PhysicsFixtureSetAngularDamping, 2},
    {"physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2},
    {"physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3},
    {"physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5},
    {"physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1},
    {"physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2},
    {"physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3},
    {"physics_fixture_bind", F_PhysicsFixtureBind, 2},
    {"physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4},
    {"physics_fixture_delete", F_PhysicsFixtureDelete, 1},
    {"physics_apply_force", F_PhysicsApplyForce, 4},
    {"physics_apply_impulse", F_PhysicsApplyImpulse, 4},
    {"physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1},
    {"physics_apply_local_force", F_PhysicsApplyLocalForce, 4},
    {"physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4},
    {"physics_apply_torque", F_PhysicsApplyTorque, 1},
    {"physics_mass_properties", F_PhysicsMassProperties, 4},
    {"physics_draw_debug", F_PhysicsDrawDebug, 0},
    {"physics_test_overlap", F_PhysicsTestOverlap, 4},
    {"physics_remove_fixture", F_PhysicsRemoveFixture, 2},
    {"physics_get_friction", F_PhysicsGetFriction, 1},
    {"physics_get_density", F_PhysicsGetDensity, 1},
    {"physics_get_restitution", F_PhysicsGetRestitution, 1},
    {"physics_set_friction", F_PhysicsSetFriction, 2},
    {"physics_set_density", F_PhysicsSetDensity, 2},
    {"physics_set_restitution", F_PhysicsSetRestitution, 2},
};

}  // namespace

void InitPhysicsWorldFunctions() { Builtin_RegisterTable(kPhysicsWorld); }

void InitPhysicsFunctions() {
  InitPhysicsWorldFunctions();
  InitPhysicsJointFunctions();
  InitPhysicsParticleFunctions();
}
