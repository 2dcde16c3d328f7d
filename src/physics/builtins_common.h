// What the physics builtins share: the current world with its reports, the
// calling instance's body, and the instances a joint names.
#pragma once

#include <cstdint>

#include "core/builtins.h"

struct CInstance;
struct PhysicsFixture;
struct PhysicsObject;
struct PhysicsWorld;

#define PHYSICS_BUILTIN(name)                                                                                     \
  void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, \
            [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

inline constexpr const char* kNoWorld = "The current room does not have a physics world representation";
inline constexpr const char* kNoBody = "The instance does not have an associated physics representation";

// The current room's world; without one, the report (`prefix` and "() "
// before the text when given) and null.
PhysicsWorld* Physics_World(const char* prefix = nullptr);
// The fixture definition of the argument; "The physics fixture does not
// exist" and null without one.
PhysicsFixture* Physics_Fixture(RValue* args, int index);
// The calling instance's body; the missing-body report and null without one.
PhysicsObject* Physics_SelfBody(CInstance* self);

void InitPhysicsWorldFunctions();
void InitPhysicsJointFunctions();
void InitPhysicsParticleFunctions();
