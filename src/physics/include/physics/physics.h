// The physics area: rooms' physics worlds over Box2D, fixtures, bodies,
// joints, debug drawing and our own physics particles.
#pragma once

// Registers the physics family of builtins (world, fixtures, bodies, joints,
// then the particle builtins).
void InitPhysicsFunctions();
// Binds what the world asks of physics (room worlds, instance bodies, the
// frame's step) and provides the physics instance variables the world
// reserves (registered first).
void Physics_BindServices();
// Frees the fixture definitions and the joint registry (shut-down).
void Physics_FreeAll();
