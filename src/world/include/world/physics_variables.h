// The physics members of the instance group of builtin variables: the body
// of an instance read and written in pixels, degrees and pixels per frame.
// The physics layer binds the services; unbound, no instance has a body and
// no room has a physics world.
#pragma once

#include <cstdint>

#include "platform/ports.h"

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

#define PHYSICS_VARIABLE_PORTS(PORT)                                                           \
  /* The instance's body, null without one. */                                                 \
  PORT(bodyOf, nullptr, void*(CInstance* instance))                                            \
  /* The current room's world scale in metres per pixel; false without a world. */             \
  PORT(worldScale, nullptr, bool(float* metresPerPixel))                                       \
  PORT(read, nullptr, void(void* body, PhysicsBodyState* state))                               \
  /* The physics object's operations (each wakes the body where it should); */                 \
  /* setLinearVelocity turns a static body kinematic for a non-zero velocity. */               \
  PORT(setRotation, nullptr, void(void* body, float degrees))                                  \
  PORT(setAngularVelocity, nullptr, void(void* body, float degreesPerSecond))                  \
  PORT(setPosition, nullptr, void(void* body, float x, float y))                               \
  PORT(setLinearVelocity, nullptr, void(void* body, float vx, float vy))                       \
  PORT(setDamping, nullptr, void(void* body, float angular, float linear))                     \
  PORT(setBullet, nullptr, void(void* body, bool on))                                          \
  PORT(setFixedRotation, nullptr, void(void* body, bool on))                                   \
  PORT(setActive, nullptr, void(void* body, bool on))                                          \
  /* Contacts of the collision being handled, in pixels; false: no such point. */              \
  PORT(collisionPointCount, nullptr, int32_t(CInstance* instance))                             \
  PORT(collisionPoint, nullptr, bool(CInstance* instance, int32_t index, float* x, float* y))  \
  PORT(collisionNormal, nullptr, bool(CInstance* instance, int32_t index, float* x, float* y))

struct PhysicsVariableServices {
  PHYSICS_VARIABLE_PORTS(VESK_PORT_MEMBER)
};
PhysicsVariableServices& PhysicsVariable_Services();

// Registers the twenty-eight physics variables in their fixed order.
void PhysicsVariables_Register();
