// Debug drawing reaches the recording device in pixels: the world's shapes
// and centres of mass through the library's walk, one body's fixtures and
// joints through ours.
#include <cmath>

#include "graphics/draw.h"
#include "graphics/pipeline.h"
#include "graphics/recording_fixture.h"
#include "physics_fixture_test.h"

namespace {

class PhysicsDebugDraw : public PhysicsTest {
 protected:
  // A recording device in an open frame, as the graphics tests install it.
  void SetUp() override {
    PhysicsTest::SetUp();
    device = std::make_unique<GR_RecordingDevice>(640, 480);
    GR_Graphics_Init(device.get());
    GR_SetViewport(0, 0, 640, 480);
    GR_State_ApplyDefaults();
    GR_D3D_StartFrame();
    // Every line counts here, wherever it lies: no view culls them (the
    // room started by each test sets no view of its drawing).
    GR_SetSkipViewCulling(true);
  }
  void TearDown() override {
    GR_SetSkipViewCulling(false);
    GR_Graphics_Init(nullptr);
    device.reset();
    PhysicsTest::TearDown();
  }
  std::unique_ptr<GR_RecordingDevice> device;

  // Every vertex drawn since the last call, as (x, y).
  std::vector<std::pair<float, float>> Vertices() {
    GR_Batch_Flush();
    std::vector<std::pair<float, float>> points;
    for (const GR_RecordedDraw& d : device->draws) {
      for (size_t at = 0; at + 8 <= d.vertices.size(); at += d.stride) {
        float x = 0, y = 0;
        std::memcpy(&x, &d.vertices[at], 4);
        std::memcpy(&y, &d.vertices[at + 4], 4);
        points.emplace_back(x, y);
      }
    }
    device->ClearLog();
    return points;
  }
  static bool Has(const std::vector<std::pair<float, float>>& points, float x, float y) {
    for (auto [px, py] : points) {
      if (std::fabs(px - x) < 1e-3f && std::fabs(py - y) < 1e-3f) return true;
    }
    return false;
  }
};

TEST_F(PhysicsDebugDraw, TheWorldsShapesAndCentresOfMassAreDrawnInPixels) {
  StartRoom(true, 0, {{0, {0, 0}}, {1, {50, 50}}});
  // A 1 x 2 metre half-size box on a body at the origin.
  const double box = Call("physics_fixture_create", {});
  Call("physics_fixture_set_box_shape", {box, 10, 20});
  Call("physics_fixture_bind", {box, double(A()->id)});
  Call("physics_fixture_bind", {double(Circle(5, 1)), double(B()->id)});
  Vertices();

  Call("physics_world_draw_debug", {16});  // oriented boxes: nothing
  EXPECT_TRUE(Vertices().empty());

  Call("physics_world_draw_debug", {1 | 4});
  const auto points = Vertices();
  EXPECT_TRUE(Has(points, 10, 20));
  EXPECT_TRUE(Has(points, -10, -20));
  // Centre of mass axes of 0.4 metres: 4 pixels at scale 0.1.
  EXPECT_TRUE(Has(points, 54, 50));
  EXPECT_TRUE(Has(points, 50, 54));
}

// A circle bound with an offset is drawn around the body origin; the
// distance joint on the body is a line between its anchors.
TEST_F(PhysicsDebugDraw, ABodyDrawsItsCircleAroundItsOriginAndItsJoints) {
  StartRoom(true);
  Call("physics_fixture_bind_ext", {double(Circle(5, 1)), double(A()->id), 10, 0});
  Call("physics_fixture_bind", {double(Circle(5, 1)), double(B()->id)});
  Call("physics_joint_distance_create", {double(A()->id), double(B()->id), 110, 50, 140, 50, 0});
  Call("physics_joint_rope_create", {double(A()->id), double(B()->id), 90, 50, 200, 50, 150, 0});
  Vertices();
  Call("physics_draw_debug", {}, A());
  const auto points = Vertices();
  ASSERT_FALSE(points.empty());
  // The body origin is at (90, 50); every circle vertex lies 5 pixels away
  // from it, except the joint's two anchors.
  int onCircle = 0;
  for (auto [x, y] : points) {
    if (std::fabs(std::hypot(x - 90, y - 50) - 5) < 0.01f) ++onCircle;
  }
  EXPECT_EQ(onCircle + 2, int(points.size()));
  EXPECT_TRUE(Has(points, 110, 50));
  EXPECT_TRUE(Has(points, 140, 50));
}

}  // namespace
