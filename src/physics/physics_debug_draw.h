// Debug drawing of one body: its circle and polygon fixtures and its
// revolute, prismatic, distance and pulley joints, in the current colour.
#pragma once

struct PhysicsObject;

// `factor` turns metres into pixels (1 / scale).
void PhysicsObject_DrawDebug(const PhysicsObject& object, float factor);
