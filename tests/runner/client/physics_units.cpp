// Units of the test client for the physics runs: bodies made from their
// objects' physics settings fall in a room with a physics world; they print
// where they are at the end of each step and trace their collision events.
#include <cstdio>
#include <cstdlib>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin physics_world_update_speed{"physics_world_update_speed"};
game::Var y{"y"};
game::Var phy_position_y{"phy_position_y"};
game::Var phy_speed_y{"phy_speed_y"};
game::Var phy_collision_points{"phy_collision_points"};
int g_ballSteps = 0;
}  // namespace

// A falling ball: "fall <step> <y> <phy_position_y> <phy_speed_y>".
GAME_EVENT(obj_pball, Step, 2) {
  std::printf("fall %d %.6f %.6f %.6f\n", ++g_ballSteps, game::Get(y, self).Real(),
              game::Get(phy_position_y, self).Real(), game::Get(phy_speed_y, self).Real());
}

// Four sub-steps a frame at 30 frames a second.
GAME_EVENT(obj_pball, Create, 0) { physics_world_update_speed(120); }

GAME_EVENT(qel_Object_obj_pball_Collision_obj_pground) {
  std::printf("points %d\n", game::Get(phy_collision_points, self).Int());
}
GAME_EVENT(qel_Object_obj_pground_Collision_obj_pball) {}
GAME_EVENT(qel_Object_obj_pkind_Collision) {}

// Physics particles drawn with the first sprite's last frame (sub-image -1),
// then the draws the recording device received.
void TestClient_PrintRecordedDraws();
namespace {
game::Builtin physics_world_create{"physics_world_create"};
game::Builtin physics_particle_create{"physics_particle_create"};
game::Builtin physics_particle_draw{"physics_particle_draw"};
game::Builtin physics_particle_count{"physics_particle_count"};
}  // namespace
GAME_ROOM_CODE(rm_pdraw) {
  physics_world_create(0.1);
  physics_particle_create(0, 10, 10, 0, 0, 0x0000FF, 1, 1);
  physics_particle_create(0, 40, 10, 0, 0, 0x00FF00, 1, 2);
  std::printf("particles %d\n", physics_particle_count().Int());
  physics_particle_draw(1, 0, 0, -1);
  physics_particle_draw(1, 5, 0, 0);  // no particle of category 5: nothing drawn
  physics_particle_draw(1, 2, 0, 0);  // one
  TestClient_PrintRecordedDraws();
}

// The ground's creation makes a block of water particles, in a room without
// gravity, running at the ball from the left; the ball says where it is
// each step: "ball <step> <x> <phy_speed_x>".
namespace {
game::Builtin physics_world_gravity{"physics_world_gravity"};
game::Builtin physics_particle_set_radius{"physics_particle_set_radius"};
game::Builtin physics_particle_group_begin{"physics_particle_group_begin"};
game::Builtin physics_particle_group_box{"physics_particle_group_box"};
game::Builtin physics_particle_group_end{"physics_particle_group_end"};
game::Var x{"x"};
game::Var phy_speed_x{"phy_speed_x"};
int g_pushedSteps = 0;
}  // namespace
GAME_EVENT(obj_pground, Create, 0) {
  physics_world_gravity(0, 0);
  physics_particle_set_radius(2);
  physics_particle_group_begin(0, 0, 100, 100, 0, 120, 0, 0, 0xFF8000, 1, 1, 0);
  physics_particle_group_box(12, 12);
  physics_particle_group_end();
  std::printf("particles %d\n", physics_particle_count().Int());
}
GAME_EVENT(obj_pball, Step, 0) {
  std::printf("ball %d %.3f %.3f\n", ++g_pushedSteps, game::Get(x, self).Real(), game::Get(phy_speed_x, self).Real());
}

// Two blocks of water particles run at each other in a room without gravity;
// their groups take the group flags of $VESK_TEST_GROUP_FLAGS. Each step
// prints "groups <step> <left centre x> <right centre x> <crossed>", crossed
// being the particles past the other group's centre.
namespace {
game::Builtin physics_particle_group_get_centre_x{"physics_particle_group_get_centre_x"};
game::Builtin physics_particle_group_count{"physics_particle_group_count"};
game::Builtin physics_particle_group_get_data{"physics_particle_group_get_data"};
game::Builtin buffer_create{"buffer_create"};
game::Builtin buffer_peek{"buffer_peek"};
game::Builtin buffer_delete{"buffer_delete"};
double g_leftGroup = -1, g_rightGroup = -1;
int g_groupSteps = 0;

double RunningGroup(double x, double y, double speed, double groupFlags) {
  physics_particle_group_begin(0, groupFlags, x, y, 0, speed, 0, 0, 0xFFFFFF, 1, 1, 0);
  physics_particle_group_box(10, 10);
  return physics_particle_group_end().Real();
}

// The group's particles whose x is beyond `centre` (on the side `sign` says).
int Beyond(double group, double centre, double sign) {
  const int count = physics_particle_group_count(group).Int();
  const game::Value buffer = buffer_create(count * 8, 0, 1);
  physics_particle_group_get_data(group, buffer, 2);  // positions: x, y as f32
  int n = 0;
  for (int i = 0; i < count; ++i) n += sign * (buffer_peek(buffer, i * 8, 8).Real() - centre) > 0;
  buffer_delete(buffer);
  return n;
}
}  // namespace
GAME_EVENT(obj_psolid, Create, 0) {
  const char* flags = std::getenv("VESK_TEST_GROUP_FLAGS");
  const double groupFlags = flags != nullptr ? std::atof(flags) : 0;
  physics_world_gravity(0, 0);
  physics_particle_set_radius(2);
  g_leftGroup = RunningGroup(110, 100, 150, groupFlags);
  g_rightGroup = RunningGroup(210, 100, -150, groupFlags);
}
GAME_EVENT(obj_psolid, Step, 2) {
  const double left = physics_particle_group_get_centre_x(g_leftGroup).Real();
  const double right = physics_particle_group_get_centre_x(g_rightGroup).Real();
  std::printf("groups %d %.2f %.2f %d\n", ++g_groupSteps, left, right,
              Beyond(g_leftGroup, right, 1) + Beyond(g_rightGroup, left, -1));
}
