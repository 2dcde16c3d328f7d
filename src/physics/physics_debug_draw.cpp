// Debug drawing of the physics world and of one body, in pixels, through the
// runner's 2D primitives (so it lands in the draw event's batches and views).
#include <cmath>

#include "graphics/draw.h"
#include "physics_debug_draw.h"
#include "physics_joints.h"
#include "physics_object.h"
#include "physics_world.h"

namespace {

// Each component × 256, truncated, low 8 bits: a component of 1 gives 0.
uint32_t EngineColour(const b2Color& c) {
  auto byte = [](float v) { return uint32_t(int32_t(v * 256.0f)) & 0xFF; };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16);
}

class DebugRenderer : public b2Draw {
 public:
  explicit DebugRenderer(PhysicsWorld* world) : world_(world) {}

  void DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) override {
    GR_Draw_SetColour(EngineColour(colour));
    const float k = world_->Inverse();
    for (int32 i = 0; i < count; ++i) {
      const b2Vec2 a = v[i], b = v[(i + 1) % count];
      GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
    }
  }
  void DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) override {
    GR_Draw_SetColour(EngineColour(colour));
    const float k = world_->Inverse();
    for (int32 i = 1; i + 1 < count; ++i) {
      GR_Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
    }
  }
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override {
    GR_Draw_SetColour(EngineColour(colour));
    Ellipse(centre, radius, true);
  }
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&, const b2Color& colour) override {
    GR_Draw_SetColour(EngineColour(colour));
    Ellipse(centre, radius, false);
  }
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override {
    GR_Draw_SetColour(EngineColour(colour));
    const float k = world_->Inverse();
    GR_Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
  }
  void DrawTransform(const b2Transform& xf) override {
    const float k = world_->Inverse();
    const b2Vec2 p = xf.p;
    const b2Vec2 xAxis = p + 0.4f * xf.q.GetXAxis();
    const b2Vec2 yAxis = p + 0.4f * xf.q.GetYAxis();
    GR_Draw_SetColour(0x0000FF);
    GR_Draw_Line(p.x * k, p.y * k, xAxis.x * k, xAxis.y * k);
    GR_Draw_SetColour(0xFF0000);
    GR_Draw_Line(p.x * k, p.y * k, yAxis.x * k, yAxis.y * k);
  }
  void DrawPoint(const b2Vec2& p, float, const b2Color& colour) override {
    GR_Draw_SetColour(EngineColour(colour));
    const float k = world_->Inverse();
    GR_Draw_Point(p.x * k, p.y * k);
  }

 private:
  void Ellipse(const b2Vec2& centre, float radius, bool outline) {
    const float k = world_->Inverse();
    GR_Draw_Ellipse((centre.x - radius) * k, (centre.y - radius) * k, (centre.x + radius) * k, (centre.y + radius) * k,
                    outline);
  }
  PhysicsWorld* world_;
};

void Line(b2Vec2 a, b2Vec2 b, float factor) { GR_Draw_Line(a.x * factor, a.y * factor, b.x * factor, b.y * factor); }

struct JointDraw {
  const b2Body* body;
  float factor;
};

void DrawJoint(const PhysicsJoint& entry, void* context) {
  const auto& draw = *static_cast<JointDraw*>(context);
  const b2Joint* joint = entry.joint;
  const float f = draw.factor;
  const b2Vec2 a = const_cast<b2Joint*>(joint)->GetAnchorA();
  switch (joint->GetType()) {
    case e_revoluteJoint: {
      const float x = a.x * f, y = a.y * f;
      GR_Draw_Line(x - 2, y - 2, x + 2, y + 2);
      GR_Draw_Line(x - 2, y + 2, x + 2, y - 2);
      break;
    }
    case e_prismaticJoint: Line(a, draw.body->GetPosition(), f); break;
    case e_distanceJoint:
      if (const_cast<b2Joint*>(joint)->GetUserData().pointer != kRopeMark) {
        Line(a, const_cast<b2Joint*>(joint)->GetAnchorB(), f);
      }
      break;
    case e_pulleyJoint: {
      const auto* pulley = static_cast<const b2PulleyJoint*>(joint);
      const bool isA = const_cast<b2Joint*>(joint)->GetBodyA() == draw.body;
      Line(isA ? a : const_cast<b2Joint*>(joint)->GetAnchorB(),
           isA ? pulley->GetGroundAnchorA() : pulley->GetGroundAnchorB(), f);
      Line(pulley->GetGroundAnchorA(), pulley->GetGroundAnchorB(), f);
      break;
    }
    default: break;
  }
}

}  // namespace

std::unique_ptr<b2Draw> PhysicsDebugDraw_Create(PhysicsWorld* world) { return std::make_unique<DebugRenderer>(world); }

void PhysicsObject_DrawDebug(const PhysicsObject& object, float factor) {
  const b2Body* body = object.body;
  const b2Vec2 position = body->GetPosition();
  const b2Rot rotation(body->GetAngle());
  for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
      const float r = shape->m_radius;
      GR_Draw_Ellipse((position.x - r) * factor, (position.y - r) * factor, (position.x + r) * factor,
                      (position.y + r) * factor, true);
    } else if (shape->GetType() == b2Shape::e_polygon) {
      const auto* polygon = static_cast<const b2PolygonShape*>(shape);
      for (int32 i = 0; i < polygon->m_count; ++i) {
        const b2Vec2 a = b2Mul(rotation, polygon->m_vertices[i]) + position;
        const b2Vec2 b = b2Mul(rotation, polygon->m_vertices[(i + 1) % polygon->m_count]) + position;
        Line(a, b, factor);
      }
    }
  }
  JointDraw draw{body, factor};
  PhysicsJoint_ForEachOnBody(body, DrawJoint, &draw);
}
