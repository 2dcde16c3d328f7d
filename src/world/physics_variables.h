// The physics members of the instance group of builtin variables: the body
// of an instance read and written in pixels, degrees and pixels per frame.
// The physics layer binds the services; unbound, no instance has a body and
// no room has a physics world.
#pragma once

#include <cstdint>

struct CInstance;

// A body's state in metres, radians and seconds.
struct PhysicsBodyState {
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

struct PhysicsVariableServices {
  // The instance's body, null without one.
  void* (*bodyOf)(CInstance* instance) = nullptr;
  // The current room's world scale in metres per pixel; false without a world.
  bool (*worldScale)(float* metresPerPixel) = nullptr;
  void (*read)(void* body, PhysicsBodyState* state) = nullptr;
  // The physics object's operations (each wakes the body where it should);
  // setLinearVelocity turns a static body kinematic for a non-zero velocity.
  void (*setRotation)(void* body, float degrees) = nullptr;
  void (*setAngularVelocity)(void* body, float degreesPerSecond) = nullptr;
  void (*setPosition)(void* body, float x, float y) = nullptr;
  void (*setLinearVelocity)(void* body, float vx, float vy) = nullptr;
  void (*setDamping)(void* body, float angular, float linear) = nullptr;
  void (*setBullet)(void* body, bool on) = nullptr;
  void (*setFixedRotation)(void* body, bool on) = nullptr;
  void (*setActive)(void* body, bool on) = nullptr;
  // Contacts of the collision being handled, in pixels; false: no such point.
  int32_t (*collisionPointCount)(CInstance* instance) = nullptr;
  bool (*collisionPoint)(CInstance* instance, int32_t index, float* x, float* y) = nullptr;
  bool (*collisionNormal)(CInstance* instance, int32_t index, float* x, float* y) = nullptr;
};
PhysicsVariableServices& PhysicsVariable_Services();

// Registers the twenty-eight physics variables in their fixed order.
void PhysicsVariables_Register();
