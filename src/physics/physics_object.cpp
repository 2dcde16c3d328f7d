#include "physics_object.h"

#include <algorithm>
#include <cmath>

#include "assets/sprite.h"
#include "core/diagnostics.h"
#include "physics_fixture.h"
#include "physics_joints.h"
#include "physics_world.h"
#include "world/instance.h"

namespace {

b2Fixture* MakeFixture(PhysicsWorld* world, b2Body* body, const PhysicsFixture& f, const b2Shape* shape, int32_t slot) {
  b2FixtureDef def;
  def.shape = shape;
  def.friction = f.friction;
  def.restitution = f.restitution;
  def.density = f.density;
  def.isSensor = f.sensor;
  auto* filter = new FixtureFilter;
  if (slot >= 0) {
    filter->category = world->categories[slot].category;
    filter->mask = world->categories[slot].mask;
  }
  filter->group = f.group;
  def.userData.pointer = reinterpret_cast<uintptr_t>(filter);
  return body->CreateFixture(&def);
}

b2BodyType KindOf(const PhysicsFixture& f) {
  if (f.density > 0) return b2_dynamicBody;
  return f.kinematic ? b2_kinematicBody : b2_staticBody;
}

void DestroyFixture(PhysicsWorld* world, b2Body* body, b2Fixture* fixture) {
  world->ForgetFixture(fixture);
  delete Fixture_Filter(fixture);
  fixture->GetUserData().pointer = 0;
  body->DestroyFixture(fixture);
}

}  // namespace

PhysicsObject::~PhysicsObject() {
  PhysicsJoint_DestroyOnBody(body);
  while (b2Fixture* f = body->GetFixtureList()) DestroyFixture(world, body, f);
  world->world->DestroyBody(body);
  auto& list = world->objects;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

b2Fixture* PhysicsObject::Fixture(int32_t index) const {
  auto it = fixtures.find(index);
  return it != fixtures.end() ? it->second : nullptr;
}

bool PhysicsObject::RemoveFixture(int32_t index) {
  b2Fixture* fixture = Fixture(index);
  if (fixture == nullptr) return false;
  DestroyFixture(world, body, fixture);
  fixtures.erase(index);
  return true;
}

void PhysicsObject::SetPosition(float x, float y) {
  if (!PhysicsCheckFinite({x, y})) return;
  body->SetTransform(b2Vec2(x, y), body->GetAngle());
  body->SetAwake(true);
}

void PhysicsObject::SetRotation(float degrees) {
  if (!PhysicsCheckFinite({degrees})) return;
  body->SetTransform(body->GetPosition(), degrees * kPhysicsPi / 180.0f);
  body->SetAwake(true);
}

void PhysicsObject::SetLinearVelocity(float vx, float vy) {
  if (!PhysicsCheckFinite({vx, vy})) return;
  if (vx * vx + vy * vy > 0 && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
  if (body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(vx, vy));
  body->SetAwake(true);
}

void PhysicsObject::SetAngularVelocity(float degreesPerSecond) {
  if (!PhysicsCheckFinite({degreesPerSecond})) return;
  if (body->GetType() != b2_staticBody) body->SetAngularVelocity(degreesPerSecond * kPhysicsPi / 180.0f);
  body->SetAwake(true);
}

int32_t PhysicsWorld_BindFixture(PhysicsWorld* world, const PhysicsFixture& fixture, CInstance* instance, float offsetX,
                                 float offsetY) {
  const char* name = Object_Name(instance->object_index);
  FixtureShapeStorage storage;
  if (!PhysicsFixture_BuildShape(fixture, name, storage)) return -1;
  const int32_t slot = instance->object != nullptr ? world->CollisionCategoryFor(instance->object_index) : -1;
  const b2BodyType kind = KindOf(fixture);
  if (PhysicsObject* object = instance->physics) {
    if (object->body->GetFixtureList() == nullptr) object->body->SetType(kind);
    b2Fixture* made = MakeFixture(world, object->body, fixture, storage.shape, object->slot >= 0 ? object->slot : slot);
    const int32_t index = object->nextFixture++;
    object->fixtures[index] = made;
    return index;
  }
  const float a = -instance->image_angle * kPhysicsPi / 180.0f;
  const float ox = offsetX * std::cos(a) - offsetY * std::sin(a);
  const float oy = offsetX * std::sin(a) + offsetY * std::cos(a);
  if (!PhysicsCheckFinite({instance->x, instance->y, a, ox, oy}) ||
      !PhysicsCheck(fixture.linearDamping >= 0 && fixture.angularDamping >= 0,
                    "bd->linearDamping >= 0.0f && bd->angularDamping >= 0.0f")) {
    return -1;
  }
  b2BodyDef def;
  def.type = kind;
  def.angle = a;
  def.position.Set((instance->x - ox) * world->scale, (instance->y - oy) * world->scale);
  def.linearDamping = fixture.linearDamping;
  def.angularDamping = fixture.angularDamping;
  def.awake = fixture.awake;
  auto* object = new PhysicsObject;
  object->world = world;
  object->instance = instance;
  object->offsetX = offsetX;
  object->offsetY = offsetY;
  object->slot = slot;
  def.userData.pointer = reinterpret_cast<uintptr_t>(object);
  object->body = world->world->CreateBody(&def);
  object->previousX = def.position.x;
  object->previousY = def.position.y;
  object->fixtures[object->nextFixture++] = MakeFixture(world, object->body, fixture, storage.shape, slot);
  instance->physics = object;
  world->objects.push_back(object);
  world->RefreshFilters();
  return 0;
}

void PhysicsObject_Destroy(CInstance* instance) {
  if (instance == nullptr || instance->physics == nullptr) return;
  PhysicsObject* object = instance->physics;
  instance->physics = nullptr;
  delete object;
}

void PhysicsObject_CreateFromObject(CInstance* instance, PhysicsWorld* world) {
  const CObject* object = instance->object;
  if (object == nullptr || !object->physics.uses || world == nullptr || instance->physics != nullptr) return;
  if (instance->sprite_index < 0 || !Sprite_Exists(instance->sprite_index)) {
    return;
  }
  const PhysicsSettings& settings = object->physics;
  PhysicsFixture fixture;
  fixture.id = 0;
  float offsetX = 0, offsetY = 0;
  if (settings.shape == 0) {
    if (settings.points.size() < 2) {
      RuntimeWarning("Corrupt shape data for %s\n", object->name);
      return;
    }
    float scale = instance->image_xscale;
    if (!(std::fabs(instance->image_xscale - instance->image_yscale) < 0.0001f)) {
      RuntimeWarning("Image scale for physics object using circle collision should not vary across axes: %s\n",
                     object->name);
      scale = 1;
    }
    offsetX = -settings.points[0].first * scale;
    offsetY = -settings.points[0].second * scale;
    fixture.SetCircle(settings.points[1].first * world->scale * scale);
  } else {
    fixture.SetPolygon();
    const bool mirrored = instance->image_xscale * instance->image_yscale < 0;
    const size_t n = settings.points.size();
    for (size_t i = 0; i < n; ++i) {
      const auto& p = settings.points[mirrored ? n - 1 - i : i];
      fixture.points.emplace_back(p.first * world->scale * instance->image_xscale,
                                  p.second * world->scale * instance->image_yscale);
    }
  }
  fixture.linearDamping = settings.linearDamping;
  fixture.angularDamping = settings.angularDamping;
  fixture.sensor = settings.sensor;
  fixture.group = int16_t(settings.group);
  fixture.density = settings.density;
  fixture.restitution = settings.restitution;
  fixture.friction = settings.friction;
  fixture.awake = settings.awake;
  fixture.kinematic = settings.kinematic;
  PhysicsWorld_BindFixture(world, fixture, instance, offsetX, offsetY);
}

bool PhysicsWorld_TestOverlap(const PhysicsObject& a, const PhysicsObject& b, float x, float y, float angle) {
  const b2Transform placed(b2Vec2(x, y), b2Rot(angle));
  const b2Transform& where = b.body->GetTransform();
  for (const b2Fixture* fa = a.body->GetFixtureList(); fa != nullptr; fa = fa->GetNext()) {
    for (const b2Fixture* fb = b.body->GetFixtureList(); fb != nullptr; fb = fb->GetNext()) {
      if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, placed, where)) return true;
    }
  }
  return false;
}
