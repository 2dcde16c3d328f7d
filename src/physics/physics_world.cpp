#include "physics_world.h"

#include <algorithm>

#include "core/diagnostics.h"
#include "physics_joints.h"
#include "physics_object.h"
#include "physics_particles.h"
#include "world/events.h"
#include "core/program.h"
#include "world/room.h"
#include "world/instance.h"

// ---------------------------------------------------------------------------
// Filters, contacts and goodbyes of the library world
// ---------------------------------------------------------------------------

FixtureFilter* Fixture_Filter(const b2Fixture* fixture) {
  // The library's user-data getter is not const.
  return reinterpret_cast<FixtureFilter*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool FixtureFilter_ShouldCollide(const FixtureFilter& a, const FixtureFilter& b) {
  if (a.group == b.group && a.group != 0) return a.group > 0;
  return (a.mask & b.category) != 0 && (a.category & b.mask) != 0;
}

struct PhysicsWorld::Filter : b2ContactFilter {
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const FixtureFilter* fa = Fixture_Filter(a);
    const FixtureFilter* fb = Fixture_Filter(b);
    return fa != nullptr && fb != nullptr && FixtureFilter_ShouldCollide(*fa, *fb);
  }
};

// Sensors give a record when they begin to touch; solid contacts one on
// every sub-step that solves them.
struct PhysicsWorld::Listener : b2ContactListener {
  explicit Listener(PhysicsWorld* owner) : world(owner) {}
  void BeginContact(b2Contact* contact) override {
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) world->AddContact(contact);
  }
  void PostSolve(b2Contact* contact, const b2ContactImpulse*) override { world->AddContact(contact); }
  PhysicsWorld* world;
};

// Fixtures and joints the library destroys with their body.
struct PhysicsWorld::Goodbyes : b2DestructionListener {
  explicit Goodbyes(PhysicsWorld* owner) : world(owner) {}
  void SayGoodbye(b2Joint* joint) override { PhysicsJoint_Forget(joint); }
  void SayGoodbye(b2Fixture* fixture) override {
    world->ForgetFixture(fixture);
    delete Fixture_Filter(fixture);
    fixture->GetUserData().pointer = 0;
  }
  PhysicsWorld* world;
};

// ---------------------------------------------------------------------------
// The world
// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(float scale_, int32_t updateSpeed_)
    : world(std::make_unique<b2World>(b2Vec2(0, 10))), scale(scale_), updateSpeed(updateSpeed_) {
  contacts.reserve(10);
  listener_ = std::make_unique<Listener>(this);
  filter_ = std::make_unique<Filter>();
  goodbyes_ = std::make_unique<Goodbyes>(this);
  debugDraw_ = PhysicsDebugDraw_Create(this);
  world->SetContactListener(listener_.get());
  world->SetContactFilter(filter_.get());
  world->SetDestructionListener(goodbyes_.get());
  world->SetDebugDraw(debugDraw_.get());
  // Forces applied between frames act on every sub-step of the next frame.
  world->SetAutoClearForces(false);
  particles = std::make_unique<PhysicsParticles>();
}

PhysicsWorld::~PhysicsWorld() {
  world->SetContactListener(nullptr);
  // Bodies still linked to instances (a room freed while not current).
  while (!objects.empty()) PhysicsObject_Destroy(objects.back()->instance);
  PhysicsJoint_ForgetWorld(this);
  for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) delete Fixture_Filter(f);
  }
  world->SetDestructionListener(nullptr);
  world.reset();
}

void PhysicsWorld::SetGravity(float x, float y) {
  if (!PhysicsCheckFinite({x, y})) return;
  world->SetGravity(b2Vec2(x, y));
  if (x == 0 && y == 0) return;
  for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
  }
}

void PhysicsWorld::Update(int32_t speed, bool anyPath) {
  if (speed <= 0) return;
  if (anyPath) StepPathInstances();
  if (paused) return;
  SnapshotPositions();
  float r = float(updateSpeed) / float(speed);
  const float d = 1.0f / float(updateSpeed);
  while (r > 0) {
    const float dt = r > 1 ? d : r * d;
    world->Step(dt, iterations, iterations);
    particles->Step(*this, dt);
    r = r - 1;
  }
  world->ClearForces();
  SyncInstances();
  DispatchCollisions();
}

void PhysicsWorld::StepPathInstances() {
  for (CInstance* instance = Room_ActiveList().head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->IsActive() && instance->path_index >= 0) {
      if (instance->AdvancePath()) Instance_PerformEvent(instance, instance, EVENT_OTHER, OTHER_END_OF_PATH);
      PhysicsObject* object = Body_Of(instance);
      if (object != nullptr && object->body->GetType() != b2_dynamicBody) {
        object->SetPosition(instance->x * scale, instance->y * scale);
      }
    }
    instance = next;
  }
}

void PhysicsWorld::SnapshotPositions() {
  for (PhysicsObject* object : objects) {
    object->previousX = object->body->GetPosition().x;
    object->previousY = object->body->GetPosition().y;
  }
}

void PhysicsWorld::SyncInstances() {
  const float inverse = Inverse();
  for (PhysicsObject* object : objects) {
    const b2Vec2 p = object->body->GetPosition();
    const float a = object->body->GetAngle();
    const float c = std::cos(a), s = std::sin(a);
    const float ox = object->offsetX * c - object->offsetY * s;
    const float oy = object->offsetX * s + object->offsetY * c;
    CInstance* instance = object->instance;
    instance->x = p.x * inverse + ox;
    instance->y = p.y * inverse + oy;
    instance->SetImageAngle(-a * 180.0f / kPhysicsPi);
    instance->MarkMoved();
  }
}

// ---------------------------------------------------------------------------
// Contact records and collision events
// ---------------------------------------------------------------------------

void PhysicsWorld::AddContact(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  b2WorldManifold manifold;
  contact->GetWorldManifold(&manifold);
  const int32_t points = contact->GetManifold()->pointCount;
  for (ContactRecord& record : contacts) {
    if (!((record.fixtureA == a && record.fixtureB == b) || (record.fixtureA == b && record.fixtureB == a))) continue;
    if (record.manifoldCount >= ContactRecord::kMaxManifolds) {
      DebugConsole()->Output("WARNING: Too many manifolds in collision\n");
      return;
    }
    record.pointCount[record.manifoldCount] = points;
    record.world[record.manifoldCount++] = manifold;
    return;
  }
  if (contacts.size() == contacts.capacity()) contacts.reserve(contacts.size() + 10);
  ContactRecord record;
  record.fixtureA = a;
  record.fixtureB = b;
  record.manifoldCount = 1;
  record.pointCount[0] = points;
  record.world[0] = manifold;
  contacts.push_back(record);
}

void PhysicsWorld::ForgetFixture(const b2Fixture* fixture) {
  for (ContactRecord& record : contacts) {
    if (record.fixtureA == fixture) record.fixtureA = nullptr;
    if (record.fixtureB == fixture) record.fixtureB = nullptr;
  }
}

namespace {
CInstance* InstanceOf(const b2Fixture* fixture) {
  if (fixture == nullptr) return nullptr;
  auto* object = reinterpret_cast<PhysicsObject*>(const_cast<b2Fixture*>(fixture)->GetBody()->GetUserData().pointer);
  return object != nullptr ? object->instance : nullptr;
}
}  // namespace

// The last record first; an event may destroy instances (their fixtures are
// forgotten in the records still waiting) or add nothing (the world is not
// stepping).
void PhysicsWorld::DispatchCollisions() {
  while (!contacts.empty()) {
    ContactRecord record = contacts.back();
    contacts.pop_back();
    CInstance* a = InstanceOf(record.fixtureA);
    CInstance* b = InstanceOf(record.fixtureB);
    if (a == nullptr || b == nullptr) continue;
    record.instanceA = a;
    record.instanceB = b;
    currentCollision = &record;
    const int32_t objectA = a->object_index, objectB = b->object_index;
    Instance_PerformEvent(a, b, EVENT_COLLISION, objectB);
    Instance_PerformEvent(b, a, EVENT_COLLISION, objectA);
    currentCollision = nullptr;
  }
}

bool PhysicsWorld::InCurrent(const CInstance* instance) const {
  return currentCollision != nullptr && instance != nullptr &&
         (currentCollision->instanceA == instance || currentCollision->instanceB == instance);
}

int32_t PhysicsWorld::CollisionPointCount(const CInstance* instance) const {
  if (!InCurrent(instance)) return 0;
  int32_t count = 0;
  for (int32_t k = 0; k < currentCollision->manifoldCount; ++k) count += currentCollision->pointCount[k];
  return count;
}

bool PhysicsWorld::FindPoint(const CInstance* instance, int32_t n, int32_t* manifold, int32_t* point) const {
  if (!InCurrent(instance) || n < 0) return false;
  int32_t before = 0;
  for (int32_t k = 0; k < currentCollision->manifoldCount; ++k) {
    if (n < before + currentCollision->pointCount[k]) {
      *manifold = k;
      *point = n - before;
      return true;
    }
    before += currentCollision->pointCount[k];
  }
  return false;
}

bool PhysicsWorld::CollisionPoint(const CInstance* instance, int32_t n, float* x, float* y) const {
  int32_t k = 0, i = 0;
  if (!FindPoint(instance, n, &k, &i)) return false;
  *x = currentCollision->world[k].points[i].x * Inverse();
  *y = currentCollision->world[k].points[i].y * Inverse();
  return true;
}

bool PhysicsWorld::CollisionNormal(const CInstance* instance, int32_t n, float* x, float* y) const {
  int32_t k = 0, i = 0;
  if (!FindPoint(instance, n, &k, &i)) return false;
  *x = currentCollision->world[k].normal.x;
  *y = currentCollision->world[k].normal.y;
  return true;
}

// ---------------------------------------------------------------------------
// Collision categories
// ---------------------------------------------------------------------------

int32_t PhysicsWorld::PartnerCount(int32_t objectIndex, std::vector<int32_t>* partners) const {
  int32_t count = 0;
  for (const CollisionPair& pair : ObjectLists_CollisionPairs()) {
    int32_t partner = -1;
    if (pair.first == objectIndex) {
      partner = pair.second;
    } else if (pair.second == objectIndex) {
      partner = pair.first;
    }
    if (partner < 0) continue;
    ++count;
    if (partners != nullptr) partners->push_back(partner);
  }
  return count;
}

int32_t PhysicsWorld::CollisionCategoryFor(int32_t objectIndex) {
  std::vector<int32_t> partners;
  const int32_t count = PartnerCount(objectIndex, &partners);
  if (count == 0) return -1;
  // Children that collide with exactly what their parent collides with
  // share the parent's slot.
  int32_t owner = objectIndex;
  for (const CObject* object = Object_Lookup(owner); object != nullptr && object->parent != nullptr;
       object = object->parent) {
    if (PartnerCount(object->parent->objectIndex, nullptr) != count) break;
    owner = object->parent->objectIndex;
  }
  int32_t slot = -1;
  for (int32_t i = 0; i < 32 && slot < 0; ++i) {
    if (categories[i].object == owner) slot = i;
  }
  for (int32_t i = 0; i < 32 && slot < 0; ++i) {
    if (categories[i].object >= 0) continue;
    categories[i] = CollisionCategory{owner, 1u << i, 0};
    slot = i;
  }
  if (slot < 0) {
    RuntimeWarning(
        "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision overheads "
        "where possible.",
        Object_Name(owner));
    return -1;
  }
  for (int32_t partner : partners) {
    for (int32_t k = 0; k < 32; ++k) {
      if (categories[k].object != partner) continue;
      categories[slot].mask |= categories[k].category;
      categories[k].mask |= categories[slot].category;
    }
  }
  return slot;
}

void PhysicsWorld::RefreshFilters() {
  for (PhysicsObject* object : objects) {
    if (object->slot < 0) continue;
    const CollisionCategory& c = categories[object->slot];
    for (b2Fixture* f = object->body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      FixtureFilter* filter = Fixture_Filter(f);
      if (filter->category == c.category && filter->mask == c.mask) continue;
      filter->category = c.category;
      filter->mask = c.mask;
      f->Refilter();
    }
  }
}

void PhysicsWorld::DrawDebug(uint32_t flags) {
  uint32_t library = 0;
  if (flags & 1) library |= b2Draw::e_shapeBit;
  if (flags & 2) library |= b2Draw::e_jointBit;
  if (flags & 4) library |= b2Draw::e_centerOfMassBit;
  if (flags & 8) library |= b2Draw::e_aabbBit;
  if (flags & 64) library |= b2Draw::e_pairBit;
  debugDraw_->SetFlags(library);
  world->DebugDraw();
  particles->DrawDebug(*this, library);
  debugDraw_->SetFlags(0);
}

// ---------------------------------------------------------------------------
// The current room's world
// ---------------------------------------------------------------------------

bool PhysicsCheck(bool holds, const char* condition) {
  if (!holds) RuntimeWarning("%s ", condition);
  return holds;
}

bool PhysicsCheckFinite(std::initializer_list<float> values) {
  for (float v : values) {
    if (!PhysicsCheck(b2IsValid(v), "b2IsValid(value)")) return false;
  }
  return true;
}

PhysicsWorld* PhysicsWorld_Current() {
  CRoom* room = Room_Current();
  return room != nullptr ? room->physics : nullptr;
}

void PhysicsWorld_FreeOf(CRoom* room) {
  delete room->physics;
  room->physics = nullptr;
}

bool PhysicsWorld_ValidScale(float scale) {
  return PhysicsCheck(b2IsValid(scale) && scale > 0, "pixel-to-metre scale > 0");
}

PhysicsWorld* PhysicsWorld_CreateFor(CRoom* room, float scale, int32_t updateSpeed) {
  if (room->physics == nullptr && PhysicsWorld_ValidScale(scale)) room->physics = new PhysicsWorld(scale, updateSpeed);
  return room->physics;
}

int32_t PhysicsWorld_FrameSpeed() { return int32_t(Game_FrameRate()); }
