// Fixtures bound to instances: body kinds, placement with an offset and an
// angle, the instance following its body, fixture indices, materials.
#include <cmath>

#include "physics_fixture_test.h"

namespace {

constexpr double kPi = 3.14159265358979;

TEST_F(PhysicsTest, TheFixtureDensityAndKinematicFlagChooseTheBodyKind) {
  StartRoom(true);
  const struct {
    double density;
    bool kinematic;
    b2BodyType kind;
  } cases[] = {{0, false, b2_staticBody}, {0.5, false, b2_dynamicBody}, {0, true, b2_kinematicBody}};
  for (const auto& c : cases) {
    CInstance* instance = A();
    PhysicsObject_Destroy(instance);
    const int32_t f = Circle(8, c.density);
    if (c.kinematic) Call("physics_fixture_set_kinematic", {double(f)});
    EXPECT_EQ(Call("physics_fixture_bind", {double(f), double(instance->id)}), 0);
    ASSERT_NE(Body_Of(instance), nullptr);
    EXPECT_EQ(Body_Of(instance)->body->GetType(), c.kind) << c.density;
  }
}

// An instance at (100, 50) turned 90 degrees, bound with offset (10, 0): the
// body origin is the offset turned by the body angle (-90 degrees) away, and
// after a step without motion the instance is back where it was.
TEST_F(PhysicsTest, AnOffsetBindingPlacesTheBodyAndTheInstanceFollowsIt) {
  StartRoom(true);
  CInstance* instance = A();
  instance->image_angle = 90;
  const int32_t f = Circle(8, 0);
  EXPECT_EQ(Call("physics_fixture_bind_ext", {double(f), double(instance->id), 10, 0}), 0);
  const b2Body* body = Body_Of(instance)->body;
  EXPECT_NEAR(body->GetPosition().x / 0.1, 100, 1e-3);
  EXPECT_NEAR(body->GetPosition().y / 0.1, 60, 1e-3);
  EXPECT_NEAR(body->GetAngle(), -kPi / 2, 1e-6);
  Step();
  EXPECT_NEAR(instance->x, 100, 1e-3);
  EXPECT_NEAR(instance->y, 50, 1e-3);
  EXPECT_NEAR(instance->image_angle, 90, 1e-4);
}

TEST_F(PhysicsTest, FixtureIndicesCountPerBodyAndAreNeverReused) {
  StartRoom(true);
  const double self = A()->id;
  const int32_t f = Circle(8, 1);
  EXPECT_EQ(Call("physics_fixture_bind", {double(f), self}), 0);
  EXPECT_EQ(Call("physics_fixture_bind", {double(f), self}), 1);
  EXPECT_EQ(Call("physics_remove_fixture", {self, 0}, A()), 1);
  EXPECT_EQ(Call("physics_remove_fixture", {self, 0}, A()), 0);
  EXPECT_EQ(Call("physics_fixture_bind", {double(f), self}), 2);
  // Materials by index; an index not on the body reads 0 and changes nothing.
  Call("physics_set_friction", {2, 0.75}, A());
  EXPECT_FLOAT_EQ(Call("physics_get_friction", {2}, A()), 0.75f);
  EXPECT_EQ(Call("physics_get_friction", {5}, A()), 0);
  EXPECT_EQ(Call("physics_set_density", {5, 3}, A()), 0);
  // Deleting the definition leaves the bound fixtures in place.
  Call("physics_fixture_delete", {double(f)});
  EXPECT_EQ(Body_Of(A())->fixtures.size(), 2u);
}

TEST_F(PhysicsTest, FixtureIdsCountFromOneAndTheCollisionGroupKeepsSixteenBits) {
  StartRoom(true);
  const double first = Call("physics_fixture_create", {});
  Call("physics_fixture_delete", {first});
  EXPECT_EQ(Call("physics_fixture_create", {}), first + 1);
  const int32_t f = Circle(8, 1);
  Call("physics_fixture_set_collision_group", {double(f), 65537});
  Call("physics_fixture_bind", {double(f), double(A()->id)});
  EXPECT_EQ(Fixture_Filter(Body_Of(A())->body->GetFixtureList())->group, 1);
}

// Setting a speed on a static body makes it kinematic and moving; the speed
// variables are pixels per frame (room speed 30).
TEST_F(PhysicsTest, AStaticBodyGivenASpeedTurnsKinematic) {
  StartRoom(true);
  Call("physics_fixture_bind", {double(Circle(8, 0)), double(A()->id)});
  PhysicsObject* object = Body_Of(A());
  object->SetLinearVelocity(3 * 0.1f * 30, 0);
  EXPECT_EQ(object->body->GetType(), b2_kinematicBody);
  Step();
  EXPECT_NEAR(A()->x, 103, 1e-3);
}

// Forces given between frames act over every sub-step of the next frame
// (update speed 120 at 30 frames a second: four steps of 1/120 s).
TEST_F(PhysicsTest, AForceActsOnEverySubStepOfTheFrame) {
  StartRoom(true);
  Call("physics_fixture_bind", {double(Circle(8, 1)), double(A()->id)});
  Call("physics_world_update_speed", {120});
  const b2Body* body = Body_Of(A())->body;
  const double mass = body->GetMass();
  Call("physics_apply_force", {100, 50, 10, 0}, A());
  Step();
  // v = F / m over 1/30 s; x = sum of v_k dt over the four steps.
  const double dt = 1.0 / 120, a = 10 / mass;
  EXPECT_NEAR(body->GetLinearVelocity().x, a * 4 * dt, 1e-5);
  EXPECT_NEAR((A()->x - 100) * 0.1, a * dt * dt * (1 + 2 + 3 + 4), 1e-5);
  // The force is cleared after the frame.
  Step();
  EXPECT_NEAR(body->GetLinearVelocity().x, a * 4 * dt, 1e-5);
}

// A frame advances 1 / room speed seconds in sub-steps of at most
// 1 / update speed: the body's fall after one frame follows the steps the
// library took (semi-implicit Euler: velocity first, then position).
TEST_F(PhysicsTest, AFrameIsCutIntoSubStepsOfTheUpdateSpeed) {
  const struct {
    int32_t updateSpeed, roomSpeed;
    std::vector<double> steps;
  } cases[] = {
      {60, 60, {1.0 / 60}}, {120, 30, {1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120}},
      {30, 60, {1.0 / 60}}, {100, 60, {1.0 / 100, 2.0 / 300}},
      {0, 30, {}},          {30, 0, {}},
  };
  StartRoom(true, 10);
  Call("physics_fixture_bind", {double(Circle(8, 1)), double(A()->id)});
  b2Body* body = Body_Of(A())->body;
  for (const auto& c : cases) {
    body->SetTransform(b2Vec2(10, 5), 0);
    body->SetLinearVelocity(b2Vec2(0, 0));
    Room_Current()->speed = c.roomSpeed;
    Call("physics_world_update_speed", {double(c.updateSpeed)});
    Step();
    double v = 0, y = 0;
    for (double dt : c.steps) {
      v += 10 * dt;
      y += v * dt;
    }
    EXPECT_NEAR(body->GetLinearVelocity().y, v, 1e-5) << c.updateSpeed << " at " << c.roomSpeed;
    EXPECT_NEAR(body->GetPosition().y - 5, y, 1e-5) << c.updateSpeed << " at " << c.roomSpeed;
  }
}

TEST_F(PhysicsTest, APausedWorldKeepsItsBodiesWhere) {
  StartRoom(true, 10);
  Call("physics_fixture_bind", {double(Circle(8, 1)), double(A()->id)});
  Call("physics_pause_enable", {1});
  Step();
  EXPECT_EQ(A()->y, 50);
  Call("physics_pause_enable", {0});
  Step();
  EXPECT_GT(A()->y, 50);
}

TEST_F(PhysicsTest, OverlapIsTestedAtTheGivenPlace) {
  StartRoom(true);
  Call("physics_fixture_bind", {double(Circle(8, 0)), double(A()->id)});
  Call("physics_fixture_bind", {double(Circle(8, 0)), double(B()->id)});
  EXPECT_EQ(Call("physics_test_overlap", {100, 50, 0, double(B()->id)}, A()), 0);
  EXPECT_EQ(Call("physics_test_overlap", {190, 50, 0, double(B()->id)}, A()), 1);
  EXPECT_EQ(Call("physics_test_overlap", {190, 50, 0, 1}, A()), 1);
}

// Destroying an instance takes its body out of the world; a room's end frees
// the world.
TEST_F(PhysicsTest, ADestroyedInstanceLeavesNoBodyBehind) {
  StartRoom(true);
  Call("physics_fixture_bind", {double(Circle(8, 1)), double(A()->id)});
  Call("physics_fixture_bind", {double(Circle(8, 1)), double(B()->id)});
  EXPECT_EQ(World()->world->GetBodyCount(), 2);
  Room_Current()->DeleteInstance(A());
  EXPECT_EQ(World()->world->GetBodyCount(), 1);
  EXPECT_EQ(World()->objects.size(), 1u);
}

}  // namespace

namespace {

// Two overlapping balls whose objects collide with each other: one pair of
// events a frame, the first instance of the library's pair first; an event
// that destroys the other's body leaves the pair's events and queries safe.
TEST_F(PhysicsTest, OverlappingBodiesRaiseOnePairOfEventsAndSurviveADestroyedBody) {
  CObject* a = AddObject(0, "obj_a");
  CObject* b = AddObject(1, "obj_b");
  a->physics.uses = b->physics.uses = true;  // the object lists then pair them
  int aEvents = 0, bEvents = 0, bPoints = -1;
  OnPair(0, EVENT_COLLISION, 1, [&](CInstance*, CInstance* other) {
    ++aEvents;
    PhysicsObject_Destroy(other);
  });
  OnPair(1, EVENT_COLLISION, 0, [&](CInstance* self, CInstance*) {
    ++bEvents;
    bPoints = World()->CollisionPointCount(self);
  });
  StartRoom(true, 0, {{0, {100, 50}}, {1, {110, 50}}});
  Call("physics_fixture_bind", {double(Circle(8, 1)), double(A()->id)});
  Call("physics_fixture_bind", {double(Circle(8, 1)), double(B()->id)});
  Step();
  EXPECT_EQ(aEvents, 1);
  EXPECT_EQ(bEvents, 1);
  EXPECT_GE(bPoints, 1);
  EXPECT_EQ(Body_Of(B()), nullptr);
  Step();
  EXPECT_EQ(aEvents, 1);
}

}  // namespace
