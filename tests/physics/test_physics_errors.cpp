// Bad input reaches the script as the non-fatal reports (or the one fatal
// report) scripts see; the library is never handed what it would assert on.
#include <cmath>

#include "physics_fixture_test.h"

namespace {

TEST_F(PhysicsTest, PolygonPointsMustTurnClockwiseOnScreenAndNumberAtMostEight) {
  StartRoom(true);
  const double f = Call("physics_fixture_create", {});
  Call("physics_fixture_set_polygon_shape", {f});
  // Clockwise on screen (y grows downwards): accepted.
  for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
    Call("physics_fixture_add_point", {f, double(x), double(y)});
  EXPECT_EQ(Last(), "");
  // The same square the other way round fails at the third point.
  const double g = Call("physics_fixture_create", {});
  Call("physics_fixture_set_polygon_shape", {g});
  Call("physics_fixture_add_point", {g, 0, 0});
  Call("physics_fixture_add_point", {g, 0, 10});
  EXPECT_EQ(Last(), "");
  // The fatal report comes first (a running game ends with it).
  Call("physics_fixture_add_point", {g, 10, 10});
  EXPECT_NE(Last().find("ERROR: The polygon shape for fixture " + std::to_string(int(g)) +
                        " is concave or ordered anti-clockwise"),
            std::string::npos)
      << Last();
  // A ninth point of an octagon is refused.
  const double h = Call("physics_fixture_create", {});
  Call("physics_fixture_set_polygon_shape", {h});
  for (int i = 0; i < 8; ++i) {
    const double a = 2 * 3.14159265 * i / 8;
    Call("physics_fixture_add_point", {h, 20 * std::cos(a), 20 * std::sin(a)});
  }
  Error_ResetState();
  Error_State().startedByGameSwitch = true;
  EXPECT_EQ(Last(), "");
  Call("physics_fixture_add_point", {h, 25, 0});
  EXPECT_NE(Last().find("no more than 8 points"), std::string::npos) << Last();
}

TEST_F(PhysicsTest, BadShapesAreReportedAndBindNothing) {
  StartRoom(true);
  const double self = A()->id;
  const struct {
    const char* what;
    void (*shape)(PhysicsTest&, double fixture);
    const char* report;
  } cases[] = {
      {"one-point chain",
       [](PhysicsTest& t, double f) {
         t.Call("physics_fixture_set_chain_shape", {f, 0});
         t.Call("physics_fixture_add_point", {f, 0, 0});
       },
       "count >= 2"},
      {"two-point loop",
       [](PhysicsTest& t, double f) {
         t.Call("physics_fixture_set_chain_shape", {f, 1});
         t.Call("physics_fixture_add_point", {f, 0, 0});
         t.Call("physics_fixture_add_point", {f, 10, 0});
       },
       "count >= 3"},
      {"two-point polygon",
       [](PhysicsTest& t, double f) {
         t.Call("physics_fixture_set_polygon_shape", {f});
         t.Call("physics_fixture_add_point", {f, 0, 0});
         t.Call("physics_fixture_add_point", {f, 10, 0});
       },
       "Too few vertices in polygon shape fixture for obj_a"},
      {"no shape", [](PhysicsTest&, double) {}, "No fixture shape data present for obj_a"},
  };
  for (const auto& c : cases) {
    Error_ResetState();
    Error_State().startedByGameSwitch = true;
    const double f = Call("physics_fixture_create", {});
    c.shape(*this, f);
    EXPECT_EQ(Call("physics_fixture_bind", {f, self}), -1) << c.what;
    EXPECT_NE(Last().find(c.report), std::string::npos) << c.what << ": " << Last();
    EXPECT_EQ(Body_Of(A()), nullptr) << c.what;
  }
  Error_ResetState();
  Error_State().startedByGameSwitch = true;
  // Collinear polygon points: reported; the body gets the library's
  // one-metre box in their place.
  const double f = Call("physics_fixture_create", {});
  Call("physics_fixture_set_polygon_shape", {f});
  for (int x : {0, 10, 20}) Call("physics_fixture_add_point", {f, double(x), 0});
  EXPECT_EQ(Call("physics_fixture_bind", {f, self}), 0);
  EXPECT_NE(Last().find("hull"), std::string::npos) << Last();
}

TEST_F(PhysicsTest, WithoutAWorldTheBuiltinsReportAndReturn) {
  StartRoom(false);
  const double f = Call("physics_fixture_create", {});
  Call("physics_fixture_set_circle_shape", {f + 100, 8});
  EXPECT_NE(Last().find("The physics fixture does not exist"), std::string::npos) << Last();
  Call("physics_fixture_set_circle_shape", {f, 8});
  EXPECT_NE(Last().find("The current room does not have a physics world representation"), std::string::npos);
  EXPECT_EQ(Call("physics_fixture_bind", {f, double(A()->id)}), -1);
  EXPECT_NE(Last().find("Cannot bind a fixture if no physics world exists for the current room"), std::string::npos);
  Call("physics_pause_enable", {1});
  EXPECT_NE(Last().find("physics_pause_enable() The current room does not have a physics world representation"),
            std::string::npos);
  Call("physics_apply_force", {0, 0, 1, 1}, A());
  EXPECT_NE(Last().find("The instance does not have an associated physics representation"), std::string::npos);
  EXPECT_EQ(Call("physics_particle_count", {}), -1);
  EXPECT_NE(Last().find("physics_particle_count() The current room does not have a physics world representation"),
            std::string::npos);
  Call("physics_world_create", {0});
  EXPECT_EQ(World(), nullptr);
  EXPECT_NE(Last().find("pixel-to-metre scale > 0"), std::string::npos) << Last();
  // The world builtin makes one; a second call only changes its settings.
  Call("physics_world_create", {0.1});
  ASSERT_NE(World(), nullptr);
  PhysicsWorld* world = World();
  Call("physics_world_create", {0.5});
  EXPECT_EQ(World(), world);
  EXPECT_FLOAT_EQ(world->scale, 0.5f);
}

}  // namespace
