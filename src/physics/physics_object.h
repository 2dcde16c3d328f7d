// An instance's body: the link between an instance and its library body, its
// fixtures by index, and the operations behind the physics variables and the
// body builtins. Positions in metres, angles in degrees unless stated.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>

struct CInstance;
struct PhysicsFixture;
struct PhysicsWorld;

struct PhysicsObject {
  PhysicsWorld* world = nullptr;
  b2Body* body = nullptr;
  CInstance* instance = nullptr;
  float offsetX = 0, offsetY = 0;      // pixels, before rotation
  float previousX = 0, previousY = 0;  // metres, before the last step
  int32_t slot = -1;                   // collision category, -1 none
  int32_t nextFixture = 0;
  std::map<int32_t, b2Fixture*> fixtures;

  // Destroys the body's joints, its fixtures and the body.
  ~PhysicsObject();

  bool RemoveFixture(int32_t index);
  b2Fixture* Fixture(int32_t index) const;

  void SetPosition(float x, float y);
  void SetRotation(float degrees);
  void SetLinearVelocity(float vx, float vy);
  void SetAngularVelocity(float degreesPerSecond);
};

// The body of an instance, null when it has none.
inline PhysicsObject* Body_Of(const CInstance* instance);

// Binds a fixture definition to an instance of `world`: the body is made on
// the first binding. The fixture's index in the body, or -1.
int32_t PhysicsWorld_BindFixture(PhysicsWorld* world, const PhysicsFixture& fixture, CInstance* instance, float offsetX,
                                 float offsetY);
// The body made from the instance's object's physics settings (creation).
void PhysicsObject_CreateFromObject(CInstance* instance, PhysicsWorld* world);
// Destroys the instance's body (its destruction, a reset, the world's end).
void PhysicsObject_Destroy(CInstance* instance);
// True when a fixture of A placed at (x, y) metres with angle (radians)
// overlaps a fixture of B where B is.
bool PhysicsWorld_TestOverlap(const PhysicsObject& a, const PhysicsObject& b, float x, float y, float angle);

#include "world/instance.h"
inline PhysicsObject* Body_Of(const CInstance* instance) { return instance != nullptr ? instance->physics : nullptr; }
