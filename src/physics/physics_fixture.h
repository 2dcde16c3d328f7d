// Fixture definitions: numbered shapes with material values and a collision
// group, made and edited by the fixture builtins and copied into bodies when
// bound. They outlive rooms; ids count from 1 and are never reused.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

enum class FixtureShape { None, Circle, Box, Edge, Polygon, Chain };

struct PhysicsFixture {
  int32_t id = 0;
  // Copied into a new body.
  float linearDamping = 0, angularDamping = 0;
  bool awake = true;
  bool kinematic = false;  // body kind when the density is 0
  // Material of the library fixture.
  float friction = 0.2f, restitution = 0, density = 0;
  bool sensor = false;
  int16_t group = 0;
  // Shape, lengths in metres.
  FixtureShape shape = FixtureShape::None;
  float radius = 0;
  float halfWidth = 0, halfHeight = 0;
  bool chainLoop = false;
  std::vector<b2Vec2> points;  // edge, polygon and chain points

  void SetCircle(float radiusMetres);
  void SetBox(float halfWidthMetres, float halfHeightMetres);
  void SetEdge(float x1, float y1, float x2, float y2);
  void SetPolygon();
  void SetChain(bool loop);
  // Appends a polygon or chain point; false for other shapes, for a ninth
  // polygon point, and (after the report) for a polygon that stops being
  // convex and clockwise on screen. The point stays stored in that case.
  bool AddPoint(float x, float y);
};

PhysicsFixture* PhysicsFixture_Create();
PhysicsFixture* PhysicsFixture_Find(int32_t id);
bool PhysicsFixture_Delete(int32_t id);
// How many fixtures exist.
int32_t PhysicsFixture_Count();
// Empties the table (shut-down); the id counter keeps counting.
void PhysicsFixture_FreeAll();

// A library polygon from up to 8 points (their convex hull); a polygon the
// library could not build is reported and becomes a one-metre box (false).
bool PhysicsPolygon_Set(b2PolygonShape& out, const std::vector<b2Vec2>& points);

// The library shape of a fixture, checked first so the library never
// asserts: problems are reported (non-fatal unless stated) and give false.
// `objectName` names the instance's object in the messages.
struct FixtureShapeStorage {
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2EdgeShape edge;
  b2ChainShape chain;
  const b2Shape* shape = nullptr;
};
bool PhysicsFixture_BuildShape(const PhysicsFixture& fixture, const char* objectName, FixtureShapeStorage& out);
