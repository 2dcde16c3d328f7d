// The physics particle builtins: single particles, groups, region deletion,
// flags, buffer export, drawing and the particle settings.
#include <algorithm>
#include <cmath>

#include "core/diagnostics.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "ds/ds.h"
#include "ds/containers.h"
#include "builtins_common.h"
#include "physics_fixture.h"
#include "physics_particle_draw.h"
#include "physics_particles.h"
#include "physics_world.h"

namespace {

// Every particle builtin sets a result of -1 first, then needs the world.
PhysicsWorld* ParticleWorld(RValue& result, const char* name) {
  ResultReal(result, -1);
  return Physics_World(name);
}

void Colour(PhysicsParticle& p, uint32_t colour, double alpha) {
  p.red = uint8_t(colour & 0xFF);
  p.green = uint8_t((colour >> 8) & 0xFF);
  p.blue = uint8_t((colour >> 16) & 0xFF);
  p.alpha = uint8_t(int32_t(alpha * 255.0) & 0xFF);
}

PHYSICS_BUILTIN(F_ParticleCreate) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_create");
  if (world == nullptr) return;
  const float s = world->scale;
  PhysicsParticle p;
  p.flags = Arg_UInt32(args, 0);
  p.position.Set(Arg_Float(args, 1) * s, Arg_Float(args, 2) * s);
  p.velocity.Set(Arg_Float(args, 3) * s, Arg_Float(args, 4) * s);
  Colour(p, Arg_UInt32(args, 5), Arg_Real(args, 6));
  p.category = Arg_Int32(args, 7);
  ResultReal(result, world->particles->Create(p));
}

PHYSICS_BUILTIN(F_ParticleDelete) {
  if (PhysicsWorld* world = ParticleWorld(result, "physics_particle_delete"))
    world->particles->Destroy(Arg_Int32(args, 0));
}

PHYSICS_BUILTIN(F_ParticleDeleteRegionCircle) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_delete_region_circle");
  if (world == nullptr) return;
  const float s = world->scale;
  b2CircleShape circle;
  circle.m_radius = Arg_Float(args, 2) * s;
  world->particles->DestroyInShape(circle,
                                   b2Transform(b2Vec2(Arg_Float(args, 0) * s, Arg_Float(args, 1) * s), b2Rot(0)));
}

PHYSICS_BUILTIN(F_ParticleDeleteRegionBox) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_delete_region_box");
  if (world == nullptr) return;
  const float s = world->scale;
  const float hw = Arg_Float(args, 2) * s, hh = Arg_Float(args, 3) * s;
  if (!PhysicsCheck(hw > 0 && hh > 0, "hx > 0.0f && hy > 0.0f")) return;
  b2PolygonShape box;
  box.SetAsBox(hw, hh);
  world->particles->DestroyInShape(box, b2Transform(b2Vec2(Arg_Float(args, 0) * s, Arg_Float(args, 1) * s), b2Rot(0)));
}

PHYSICS_BUILTIN(F_ParticleDeleteRegionPoly) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_delete_region_poly");
  if (world == nullptr) return;
  CDS_List* list = DS_GetList(Arg_Int32(args, 0));
  if (list == nullptr) {
    RuntimeWarning("Data structure with index does not exist.");
    return;
  }
  const int32_t n = list->Size();
  if (n < 1) return;
  std::vector<b2Vec2> points;
  for (int32_t i = 0; i < n / 2 && i < 8; ++i) {
    points.emplace_back(float(RValue_ToReal(list->GetItem(2 * i))) * world->scale,
                        float(RValue_ToReal(list->GetItem(2 * i + 1))) * world->scale);
  }
  b2PolygonShape polygon;
  if (!PhysicsPolygon_Set(polygon, points)) return;
  world->particles->DestroyInShape(polygon, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

PHYSICS_BUILTIN(F_ParticleSetFlags) {
  PhysicsWorld* world = ParticleWorld(result, nullptr);
  if (world == nullptr) return;
  if (PhysicsParticle* p = world->particles->At(Arg_Int32(args, 0))) p->flags = Arg_UInt32(args, 1);
}

PHYSICS_BUILTIN(F_ParticleSetCategoryFlags) {
  if (PhysicsWorld* world = ParticleWorld(result, nullptr)) {
    world->particles->SetCategoryFlags(Arg_Int32(args, 0), Arg_UInt32(args, 1));
  }
}

PHYSICS_BUILTIN(F_ParticleSetGroupFlags) {
  PhysicsWorld* world = ParticleWorld(result, nullptr);
  if (world == nullptr) return;
  if (ParticleGroup* group = world->particles->Group(Arg_Int32(args, 0))) group->groupFlags = Arg_UInt32(args, 1);
}

PHYSICS_BUILTIN(F_ParticleGetGroupFlags) {
  PhysicsWorld* world = ParticleWorld(result, nullptr);
  if (world == nullptr) return;
  const ParticleGroup* group = world->particles->Group(Arg_Int32(args, 0));
  ResultReal(result, group != nullptr ? group->groupFlags : 0);
}

// ---------------------------------------------------------------------------
// The pending group
// ---------------------------------------------------------------------------

ParticleGroupDef& Pending() { return PhysicsWorld_Current()->particles->pending; }

PHYSICS_BUILTIN(F_ParticleGroupBegin) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_group_begin");
  if (world == nullptr) return;
  const float s = world->scale;
  ParticleGroupDef& def = Pending();
  def.flags = Arg_UInt32(args, 0);
  def.groupFlags = Arg_UInt32(args, 1);
  def.position.Set(Arg_Float(args, 2) * s, Arg_Float(args, 3) * s);
  def.angle = -Arg_Float(args, 4) * kPhysicsPi / 180.0f;
  def.linearVelocity.Set(Arg_Float(args, 5) * s, Arg_Float(args, 6) * s);
  def.angularVelocity = Arg_Float(args, 7) * kPhysicsPi / 180.0f;
  PhysicsParticle colour;
  Colour(colour, Arg_UInt32(args, 8), Arg_Real(args, 9));
  def.red = colour.red, def.green = colour.green, def.blue = colour.blue, def.alpha = colour.alpha;
  def.strength = Arg_Float(args, 10);
  def.category = Arg_Int32(args, 11);
}

PHYSICS_BUILTIN(F_ParticleGroupCircle) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_group_circle");
  if (world == nullptr) return;
  Pending().shape = ParticleGroupDef::Shape::Circle;
  Pending().radius = std::fabs(Arg_Float(args, 0) * world->scale);
}

PHYSICS_BUILTIN(F_ParticleGroupBox) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_group_box");
  if (world == nullptr) return;
  const float hw = Arg_Float(args, 0) * world->scale, hh = Arg_Float(args, 1) * world->scale;
  Pending().shape = ParticleGroupDef::Shape::Box;
  Pending().halfWidth = hw != 0 ? hw : 1;
  Pending().halfHeight = hh != 0 ? hh : 1;
}

PHYSICS_BUILTIN(F_ParticleGroupPolygon) {
  if (ParticleWorld(result, "physics_particle_group_polygon") == nullptr) return;
  Pending().shape = ParticleGroupDef::Shape::Polygon;
  Pending().points.clear();
}

PHYSICS_BUILTIN(F_ParticleGroupAddPoint) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_group_add_point");
  if (world == nullptr) return;
  ParticleGroupDef& def = Pending();
  if (def.shape != ParticleGroupDef::Shape::Polygon || def.points.size() >= 8) return;
  def.points.emplace_back(Arg_Float(args, 0) * world->scale, Arg_Float(args, 1) * world->scale);
}

PHYSICS_BUILTIN(F_ParticleGroupEnd) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_group_end");
  if (world == nullptr) return;
  ResultReal(result, world->particles->CreateGroup(Pending()));
}

PHYSICS_BUILTIN(F_ParticleGroupJoin) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_group_join");
  if (world != nullptr) world->particles->JoinGroups(Arg_Int32(args, 0), Arg_Int32(args, 1));
}

PHYSICS_BUILTIN(F_ParticleGroupDelete) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_group_delete");
  if (world != nullptr) world->particles->DestroyGroup(Arg_Int32(args, 0));
}

// The four arguments both drawing builtins start with.
ParticleDraw DrawArguments(RValue* args) {
  ParticleDraw draw;
  draw.typeMask = Arg_UInt32(args, 0);
  draw.category = Arg_Int32(args, 1);
  draw.sprite = Arg_Int32(args, 2);
  draw.frame = Arg_Int32(args, 3);
  return draw;
}

PHYSICS_BUILTIN(F_ParticleDraw) {
  if (PhysicsWorld* world = ParticleWorld(result, "physics_particles_draw")) {
    PhysicsParticles_Draw(*world, DrawArguments(args));
  }
}

PHYSICS_BUILTIN(F_ParticleDrawExt) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particles_draw");
  if (world == nullptr) return;
  ParticleDraw draw = DrawArguments(args);
  draw.extended = true;
  draw.xscale = Arg_Float(args, 4);
  draw.yscale = Arg_Float(args, 5);
  draw.angle = Arg_Float(args, 6);
  draw.colour = Arg_UInt32(args, 7);
  draw.alpha = Arg_Float(args, 8);
  PhysicsParticles_Draw(*world, draw);
}

PHYSICS_BUILTIN(F_ParticleCount) {
  if (PhysicsWorld* world = ParticleWorld(result, "physics_particle_count"))
    ResultReal(result, world->particles->Count());
}

// ---------------------------------------------------------------------------
// Buffers
// ---------------------------------------------------------------------------

IBuffer* BufferArg(RValue* args, int index) {
  IBuffer* buffer = Buffer_GetFromIndex(Arg_Int32(args, index));
  if (buffer == nullptr) RuntimeWarning("Illegal Buffer Index");
  return buffer;
}

PHYSICS_BUILTIN(F_ParticleGetData) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_data");
  if (world == nullptr) return;
  IBuffer* buffer = BufferArg(args, 0);
  if (buffer == nullptr) return;
  PhysicsParticles& particles = *world->particles;
  particles.WriteData(buffer, Arg_UInt32(args, 1), 0, particles.Count(), world->Inverse());
}

PHYSICS_BUILTIN(F_ParticleGetDataParticle) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_get_data_particle");
  if (world == nullptr) return;
  IBuffer* buffer = BufferArg(args, 1);
  if (buffer == nullptr) return;
  const int32_t index = Arg_Int32(args, 0);
  world->particles->WriteData(buffer, Arg_UInt32(args, 2), index, index + 1, world->Inverse());
}

PHYSICS_BUILTIN(F_ParticleGroupGetData) {
  PhysicsWorld* world = ParticleWorld(result, "physics_particle_group_get_data");
  if (world == nullptr) return;
  IBuffer* buffer = BufferArg(args, 1);
  if (buffer == nullptr) return;
  const int32_t slot = Arg_Int32(args, 0);
  if (world->particles->Group(slot) == nullptr) return;
  int32_t first = 0, end = 0;
  world->particles->GroupRange(slot, &first, &end);
  world->particles->WriteData(buffer, Arg_UInt32(args, 2), first, end, world->Inverse());
}

// ---------------------------------------------------------------------------
// Group getters: 0 for an empty or invalid slot
// ---------------------------------------------------------------------------

template <double (*Value)(PhysicsWorld&, int32_t)>
void GroupGetter(RValue& result, RValue* args, const char* name) {
  PhysicsWorld* world = ParticleWorld(result, name);
  if (world == nullptr) return;
  const int32_t slot = Arg_Int32(args, 0);
  ResultReal(result, world->particles->Group(slot) != nullptr ? Value(*world, slot) : 0.0);
}

#define GROUP_GETTER(fn, name, expression)          \
  double fn##Value(PhysicsWorld& w, int32_t slot) { \
    const PhysicsParticles& p = *w.particles;       \
    (void)p;                                        \
    return expression;                              \
  }                                                 \
  PHYSICS_BUILTIN(fn) { GroupGetter<fn##Value>(result, args, name); }
GROUP_GETTER(F_ParticleGroupCount, "physics_particle_group_count", p.GroupCount(slot))
GROUP_GETTER(F_ParticleGroupGetMass, "physics_particle_group_get_mass", p.GroupMass(slot))
GROUP_GETTER(F_ParticleGroupGetInertia, "physics_particle_group_get_inertia", p.GroupInertia(slot))
GROUP_GETTER(F_ParticleGroupGetCentreX, "physics_particle_group_get_centre_x", p.GroupCentre(slot).x* w.Inverse())
GROUP_GETTER(F_ParticleGroupGetCentreY, "physics_particle_group_get_centre_y", p.GroupCentre(slot).y* w.Inverse())
GROUP_GETTER(F_ParticleGroupGetVelX, "physics_particle_group_get_vel_x", p.GroupVelocity(slot).x* w.Inverse())
GROUP_GETTER(F_ParticleGroupGetVelY, "physics_particle_group_get_vel_y", p.GroupVelocity(slot).y* w.Inverse())
GROUP_GETTER(F_ParticleGroupGetAngVel, nullptr, p.GroupAngularVelocity(slot) * 180.0f / kPhysicsPi)
GROUP_GETTER(F_ParticleGroupGetX, "physics_particle_group_get_x", w.particles->Group(slot)->position.x* w.Inverse())
GROUP_GETTER(F_ParticleGroupGetY, "physics_particle_group_get_y", w.particles->Group(slot)->position.y* w.Inverse())
GROUP_GETTER(F_ParticleGroupGetAngle, "physics_particle_group_get_angle",
             w.particles->Group(slot)->angle * 180.0f / kPhysicsPi)
#undef GROUP_GETTER

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

#define PARTICLE_GETTER(fn, name, expression)          \
  PHYSICS_BUILTIN(fn) {                                \
    PhysicsWorld* world = ParticleWorld(result, name); \
    if (world == nullptr) return;                      \
    const PhysicsParticles& p = *world->particles;     \
    ResultReal(result, expression);                    \
  }
PARTICLE_GETTER(F_ParticleGetMaxCount, "physics_particle_max_count", p.maxCount)
PARTICLE_GETTER(F_ParticleGetRadius, "physics_particle_radius", p.radius * world->Inverse())
PARTICLE_GETTER(F_ParticleGetDensity, "physics_particle_density", p.density)
PARTICLE_GETTER(F_ParticleGetDamping, "physics_particle_damping", p.damping)
PARTICLE_GETTER(F_ParticleGetGravityScale, "physics_particle_gravity_scale", p.gravityScale)
#undef PARTICLE_GETTER

#define PARTICLE_SETTER(fn, name, statement)           \
  PHYSICS_BUILTIN(fn) {                                \
    PhysicsWorld* world = ParticleWorld(result, name); \
    if (world == nullptr) return;                      \
    PhysicsParticles& p = *world->particles;           \
    statement;                                         \
  }
PARTICLE_SETTER(F_ParticleSetMaxCount, "physics_particle_set_max_count", p.maxCount = std::max(0, Arg_Int32(args, 0)))
PARTICLE_SETTER(F_ParticleSetRadius, "physics_particle_set_radius",
                if (PhysicsCheck(Arg_Float(args, 0) > 0, "radius > 0")) p.radius = Arg_Float(args, 0) * world->scale)
PARTICLE_SETTER(F_ParticleSetDensity, nullptr,
                if (PhysicsCheck(Arg_Float(args, 0) > 0, "density > 0")) p.density = Arg_Float(args, 0))
PARTICLE_SETTER(F_ParticleSetDamping, "physics_particle_set_damping", p.damping = Arg_Float(args, 0))
PARTICLE_SETTER(F_ParticleSetGravityScale, "physics_particle_set_gravity_scale", p.gravityScale = Arg_Float(args, 0))
#undef PARTICLE_SETTER

const BuiltinSpec kPhysicsParticles[] = {
    {"physics_particle_create", F_ParticleCreate, 8},
    {"physics_particle_delete", F_ParticleDelete, 1},
    {"physics_particle_delete_region_circle", F_ParticleDeleteRegionCircle, 3},
    {"physics_particle_delete_region_box", F_ParticleDeleteRegionBox, 4},
    {"physics_particle_delete_region_poly", F_ParticleDeleteRegionPoly, 1},
    {"physics_particle_set_flags", F_ParticleSetFlags, 2},
    {"physics_particle_set_category_flags", F_ParticleSetCategoryFlags, 2},
    {"physics_particle_set_group_flags", F_ParticleSetGroupFlags, 2},
    {"physics_particle_get_group_flags", F_ParticleGetGroupFlags, 1},
    {"physics_particle_group_begin", F_ParticleGroupBegin, 12},
    {"physics_particle_group_circle", F_ParticleGroupCircle, 1},
    {"physics_particle_group_box", F_ParticleGroupBox, 2},
    {"physics_particle_group_polygon", F_ParticleGroupPolygon, 0},
    {"physics_particle_group_add_point", F_ParticleGroupAddPoint, 2},
    {"physics_particle_group_end", F_ParticleGroupEnd, 0},
    {"physics_particle_group_join", F_ParticleGroupJoin, 2},
    {"physics_particle_group_delete", F_ParticleGroupDelete, 1},
    {"physics_particle_draw", F_ParticleDraw, 4},
    {"physics_particle_draw_ext", F_ParticleDrawExt, 9},
    {"physics_particle_count", F_ParticleCount, 0},
    {"physics_particle_get_data", F_ParticleGetData, 2},
    {"physics_particle_get_data_particle", F_ParticleGetDataParticle, 3},
    {"physics_particle_group_count", F_ParticleGroupCount, 1},
    {"physics_particle_group_get_data", F_ParticleGroupGetData, 3},
    {"physics_particle_group_get_mass", F_ParticleGroupGetMass, 1},
    {"physics_particle_group_get_inertia", F_ParticleGroupGetInertia, 1},
    {"physics_particle_group_get_centre_x", F_ParticleGroupGetCentreX, 1},
    {"physics_particle_group_get_centre_y", F_ParticleGroupGetCentreY, 1},
    {"physics_particle_group_get_vel_x", F_ParticleGroupGetVelX, 1},
    {"physics_particle_group_get_vel_y", F_ParticleGroupGetVelY, 1},
    {"physics_particle_group_get_ang_vel", F_ParticleGroupGetAngVel, 1},
    {"physics_particle_group_get_x", F_ParticleGroupGetX, 1},
    {"physics_particle_group_get_y", F_ParticleGroupGetY, 1},
    {"physics_particle_group_get_angle", F_ParticleGroupGetAngle, 1},
    {"physics_particle_get_max_count", F_ParticleGetMaxCount, 0},
    {"physics_particle_get_radius", F_ParticleGetRadius, 0},
    {"physics_particle_get_density", F_ParticleGetDensity, 0},
    {"physics_particle_get_damping", F_ParticleGetDamping, 0},
    {"physics_particle_get_gravity_scale", F_ParticleGetGravityScale, 0},
    {"physics_particle_set_max_count", F_ParticleSetMaxCount, 1},
    {"physics_particle_set_radius", F_ParticleSetRadius, 1},
    {"physics_particle_set_density", F_ParticleSetDensity, 1},
    {"physics_particle_set_damping", F_ParticleSetDamping, 1},
    {"physics_particle_set_gravity_scale", F_ParticleSetGravityScale, 1},
};

}  // namespace

void InitPhysicsParticleFunctions() { Builtin_RegisterTable(kPhysicsParticles); }
