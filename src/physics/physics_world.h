// The physics world of a room: one library world in metres and radians, the
// pixel-to-metre scale, the frame's step in sub-steps, the contact records
// turned into collision events, and the 32 collision categories.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// Pi as the runner turns its degrees into the library's radians and back,
// to the precision of a float.
inline constexpr float kPhysicsPi = 3.1415927f;

struct CInstance;
struct CRoom;
struct PhysicsObject;
class PhysicsParticles;

// One fixture's collision filter, kept by us in 32-bit words (the library's
// own filter is 16-bit): in the fixture's user data.
struct FixtureFilter {
  uint32_t category = 0;
  uint32_t mask = 0;
  int16_t group = 0;
};
FixtureFilter* Fixture_Filter(const b2Fixture* fixture);
// The rule of our contact filter.
bool FixtureFilter_ShouldCollide(const FixtureFilter& a, const FixtureFilter& b);

// The contacts of one fixture pair in one frame: at most 8 manifolds.
struct ContactRecord {
  static constexpr int32_t kMaxManifolds = 8;
  b2Fixture* fixtureA = nullptr;
  b2Fixture* fixtureB = nullptr;
  // Set while the record's events run: the events may destroy the fixtures.
  const CInstance* instanceA = nullptr;
  const CInstance* instanceB = nullptr;
  int32_t manifoldCount = 0;
  int32_t pointCount[kMaxManifolds] = {};
  b2WorldManifold world[kMaxManifolds];  // metres
};

struct CollisionCategory {
  int32_t object = -1;  // -1: free
  uint32_t category = 0;
  uint32_t mask = 0;
};

struct PhysicsWorld {
  PhysicsWorld(float scale, int32_t updateSpeed);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One frame: path instances, sub-steps, instances synchronised, collision
  // events. `speed` is the frames per second.
  void Update(int32_t speed, bool anyPath);
  void SetGravity(float x, float y);

  // Contacts (the listener calls AddContact).
  void AddContact(b2Contact* contact);
  // A fixture about to be destroyed is never looked at again.
  void ForgetFixture(const b2Fixture* fixture);

  // Collision categories.
  int32_t CollisionCategoryFor(int32_t objectIndex);
  void RefreshFilters();

  // The collision being handled, for the instance variables.
  int32_t CollisionPointCount(const CInstance* instance) const;
  bool CollisionPoint(const CInstance* instance, int32_t n, float* x, float* y) const;
  bool CollisionNormal(const CInstance* instance, int32_t n, float* x, float* y) const;

  // Debug drawing of the whole world with the library's draw flags.
  void DrawDebug(uint32_t flags);

  float Inverse() const { return 1.0f / scale; }

  std::unique_ptr<b2World> world;
  float scale;
  int32_t updateSpeed;
  int32_t iterations = 10;
  bool paused = false;
  CollisionCategory categories[32];
  std::vector<ContactRecord> contacts;
  const ContactRecord* currentCollision = nullptr;
  std::vector<PhysicsObject*> objects;  // bodies of instances, for unlinking
  std::unique_ptr<PhysicsParticles> particles;

 private:
  struct Listener;
  struct Filter;
  struct Goodbyes;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Filter> filter_;
  std::unique_ptr<Goodbyes> goodbyes_;
  std::unique_ptr<b2Draw> debugDraw_;

  void StepPathInstances();
  void SnapshotPositions();
  void SyncInstances();
  void DispatchCollisions();
  int32_t PartnerCount(int32_t objectIndex, std::vector<int32_t>* partners) const;
  bool InCurrent(const CInstance* instance) const;
  // The world manifold of point n of the current collision, and the point
  // within it; false outside 0 to count - 1.
  bool FindPoint(const CInstance* instance, int32_t n, int32_t* manifold, int32_t* point) const;
};

// Where the library would assert on bad input we report the condition as a
// non-fatal error first and skip the call: false when it does not hold.
bool PhysicsCheck(bool holds, const char* condition);
// Numbers handed to the library must be finite (it asserts on the others).
bool PhysicsCheckFinite(std::initializer_list<float> values);

// The current room's world; null without a room or a world.
PhysicsWorld* PhysicsWorld_Current();
// Frees the world of a room (the room's hook).
void PhysicsWorld_FreeOf(CRoom* room);
// Every length goes through the scale: it must be finite and positive
// (reported when not).
bool PhysicsWorld_ValidScale(float scale);
// Gives the room a world (the room's settings, or the builtin's); null,
// after the report, for a scale that is not a positive number.
PhysicsWorld* PhysicsWorld_CreateFor(CRoom* room, float scale, int32_t updateSpeed);
// The frames per second the world steps by: the room speed (the main timer's
// rate in a second-generation game), truncated.
int32_t PhysicsWorld_FrameSpeed();
// A debug renderer drawing with the runner's primitives (debug_draw.cpp).
std::unique_ptr<b2Draw> PhysicsDebugDraw_Create(PhysicsWorld* world);
