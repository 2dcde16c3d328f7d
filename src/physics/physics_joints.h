// The joint registry: library joints under numeric ids that count from 1 and
// are never reused (also across rooms), read and written by value ids.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

struct PhysicsWorld;

struct PhysicsJoint {
  PhysicsWorld* world = nullptr;
  b2Joint* joint = nullptr;
  int32_t id = 0;
  // The spring as scripts set it; the library holds stiffness and damping.
  float frequency = 0, dampingRatio = 0;

  double GetValue(int32_t valueId) const;
  void SetValue(int32_t valueId, float value);
  // Converts frequency and damping ratio into the library's spring.
  void ApplySpring();
};

// The user-data mark of a distance joint that stands for a rope.
inline constexpr uintptr_t kRopeMark = 1;
// A rigid distance joint (min = max = length) or a spring (min 0, no max).
void DistanceJoint_SetLimits(b2DistanceJoint* joint, float length, bool spring);
// A rope: min 0, max = length.
void Rope_SetLength(b2DistanceJoint* joint, float length);

// Creates the joint in the world and registers it.
PhysicsJoint* PhysicsJoint_Register(PhysicsWorld* world, const b2JointDef& def);
PhysicsJoint* PhysicsJoint_Find(int32_t id);
// Destroys a registered joint; false when the id has none.
bool PhysicsJoint_Destroy(int32_t id);
// Destroys every registered joint on the body (before the body goes).
void PhysicsJoint_DestroyOnBody(const b2Body* body);
// Drops the entry of a joint the library destroyed itself.
void PhysicsJoint_Forget(const b2Joint* joint);
// Drops every entry of a world that is going away (the library frees them).
void PhysicsJoint_ForgetWorld(const PhysicsWorld* world);
// Calls `visit` for every registered joint on the body, in id order.
void PhysicsJoint_ForEachOnBody(const b2Body* body, void (*visit)(const PhysicsJoint&, void*), void* context);
// Empties the registry (shut-down); ids keep counting.
void PhysicsJoint_FreeAll();
