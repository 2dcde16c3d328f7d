// The balloon on its rope, built directly in Box2D 2.4 as the game's
// description builds it: the oracle the balloon test compares the client's
// balloon with. Nothing of the runner is used.
//
// The world room's world: gravity (0, -13) m/s^2, 0.1 metres per pixel,
// one step of 1/30 s a frame with 10 velocity and 10 position iterations.
// The anchor: a kinematic box (-1.125 .. 3 pixels) and the owner's circle of
// one pixel. The balloon: a dynamic circle of 8 pixels (density 0.4,
// friction 0.2, restitution 0.1, damping 0.9 both ways) and the owner's
// circle. Between them a friction joint at the anchor (force 5, torque 0)
// and the rope: a distance joint from 0 to its length.
//
// Input (pixels), on standard input:
//   rope_length owner_x owner_y            the owner when the balloon is
//                                          tied: the anchor 40 above it,
//                                          the balloon 100 above that
//   owner_x owner_y                        one line a frame: where the
//                                          owner stands in the step
// Output: one line a frame, the balloon's position after the step, in
// pixels as the client's phy_position_x and phy_position_y give it.
// Each frame the balloon leans towards its owner (its step), the anchor
// moves 40 pixels above the owner (its step), then the world steps.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr float kScale = 0.1f;
constexpr float kPi = 3.1415927f;

// The runner's point_direction, in single precision (y grows downwards).
float PointDirection(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  if (dx == 0.0f) return dy > 0.0f ? 270.0f : dy < 0.0f ? 90.0f : 0.0f;
  const float a = float(double(std::atan2(dy, dx)) * 180.0 / 3.1415927410125732);  // pi in single precision
  return a <= 0.0f ? -a : 360.0f - a;
}

b2Fixture* Circle(b2Body* body, float radiusPixels, float density, float friction, float restitution) {
  b2CircleShape circle;
  circle.m_radius = radiusPixels * kScale;
  b2FixtureDef def;
  def.shape = &circle;
  def.density = density;
  def.friction = friction;
  def.restitution = restitution;
  return body->CreateFixture(&def);
}

}  // namespace

int main() {
  float length = 0, ownerX = 0, ownerY = 0;
  if (std::scanf("%f %f %f", &length, &ownerX, &ownerY) != 3) return 1;
  // Pixels are single precision on instances; the game's sums are made in
  // double precision and stored in single precision again.
  const float tieX = ownerX, tieY = float(double(ownerY) - 40);
  b2World world(b2Vec2(0, -13));

  b2BodyDef anchorDef;
  anchorDef.type = b2_kinematicBody;
  anchorDef.position.Set(tieX * kScale, tieY * kScale);
  anchorDef.awake = false;
  b2Body* anchor = world.CreateBody(&anchorDef);
  const b2Vec2 box[] = {{-1.125f * kScale, -1.125f * kScale},
                        {3 * kScale, -1.125f * kScale},
                        {3 * kScale, 3 * kScale},
                        {-1.125f * kScale, 3 * kScale}};
  b2PolygonShape polygon;
  polygon.Set(box, 4);
  b2FixtureDef boxDef;
  boxDef.shape = &polygon;
  boxDef.friction = 0;
  anchor->CreateFixture(&boxDef);

  b2BodyDef balloonDef;
  balloonDef.type = b2_dynamicBody;
  balloonDef.position.Set(tieX * kScale, (tieY - 100) * kScale);
  balloonDef.linearDamping = 0.9f;
  balloonDef.angularDamping = 0.9f;
  b2Body* balloon = world.CreateBody(&balloonDef);
  Circle(balloon, 8, 0.4f, 0.2f, 0.1f);
  // The owner's fixture, bound to both.
  Circle(anchor, 1, 0, 0.2f, 0);
  Circle(balloon, 1, 0, 0.2f, 0);

  b2FrictionJointDef friction;
  friction.Initialize(anchor, balloon, b2Vec2(tieX * kScale, tieY * kScale));
  friction.maxForce = 5;
  friction.maxTorque = 0;
  world.CreateJoint(&friction);
  b2DistanceJointDef rope;
  rope.bodyA = anchor;
  rope.bodyB = balloon;
  rope.localAnchorA = anchor->GetLocalPoint(b2Vec2(tieX * kScale, tieY * kScale));
  rope.localAnchorB = balloon->GetLocalPoint(b2Vec2(tieX * kScale, (tieY - 100) * kScale));
  rope.length = length * kScale;
  rope.minLength = 0;
  rope.maxLength = length * kScale;
  world.CreateJoint(&rope);

  float x = tieX, y = tieY - 100;  // the balloon's position as its instance holds it
  while (std::scanf("%f %f", &ownerX, &ownerY) == 2) {
    const float towards = PointDirection(x, y, ownerX, ownerY);
    const float degrees = (90.0f - towards) + 180.0f;
    balloon->SetTransform(balloon->GetPosition(), degrees * kPi / 180.0f);
    balloon->SetAwake(true);
    anchor->SetTransform(b2Vec2(ownerX * kScale, float(double(ownerY) - 40) * kScale), anchor->GetAngle());
    anchor->SetAwake(true);
    world.Step(1.0f / 30.0f, 10, 10);
    // The instance's position, and the body's as phy_position reads it.
    x = balloon->GetPosition().x * (1.0f / kScale);
    y = balloon->GetPosition().y * (1.0f / kScale);
    const float readX = balloon->GetPosition().x / kScale, readY = balloon->GetPosition().y / kScale;
    std::printf("%a %a\n", readX, readY);
  }
  return 0;
}
