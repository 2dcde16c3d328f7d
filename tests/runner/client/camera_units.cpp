// Units of the test client for the camera tests: an object that makes
// cameras and prints their matrices, feeds them bad input, and puts two of
// them on the room's views (one following it, one moved by its update
// script); a step later it prints where the views went.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin camera_create{"camera_create"};
game::Builtin camera_create_view{"camera_create_view"};
game::Builtin camera_destroy{"camera_destroy"};
game::Builtin camera_apply{"camera_apply"};
game::Builtin camera_get_active{"camera_get_active"};
game::Builtin camera_get_view_mat{"camera_get_view_mat"};
game::Builtin camera_get_proj_mat{"camera_get_proj_mat"};
game::Builtin camera_set_view_mat{"camera_set_view_mat"};
game::Builtin camera_set_view_pos{"camera_set_view_pos"};
game::Builtin camera_set_update_script{"camera_set_update_script"};
game::Builtin camera_get_view_x{"camera_get_view_x"};
game::Builtin camera_get_view_y{"camera_get_view_y"};
game::Builtin camera_get_view_width{"camera_get_view_width"};
game::Builtin camera_get_view_speed_x{"camera_get_view_speed_x"};
game::Builtin camera_get_view_target{"camera_get_view_target"};
game::Builtin view_set_camera{"view_set_camera"};
game::Builtin view_get_camera{"view_get_camera"};
game::Builtin view_get_wport{"view_get_wport"};
game::Builtin array_create{"array_create"};
game::Builtin array_get{"array_get"};
game::Builtin array_length_1d{"array_length_1d"};

int g_following = -1, g_scripted = -1;

void PrintMatrix(const char* label, const game::Value& matrix) {
  std::printf("%s", label);
  const int n = array_length_1d(matrix).Int();
  for (int i = 0; i < n; ++i) std::printf(" %.9g", array_get(matrix, i).Real());
  std::printf("\n");
}
}  // namespace

// The update script of the scripted camera: it moves the camera to (5, 7).
GAME_SCRIPT(cam_update) {
  camera_set_view_pos(g_scripted, 5, 7);
  return 0;
}

GAME_EVENT(obj_cam, Create, 0) {
  std::printf("first free camera %d\n", camera_create().Int());
  const int plain = camera_create_view(0, 0, 640, 480).Int();
  PrintMatrix("plain view", camera_get_view_mat(plain));
  PrintMatrix("plain proj", camera_get_proj_mat(plain));
  std::printf("plain defaults %g %g %g\n", camera_get_view_speed_x(plain).Real(), camera_get_view_target(plain).Real(),
              camera_get_view_width(plain).Real());
  const int turned = camera_create_view(100, 50, 320, 240, 30).Int();
  PrintMatrix("turned view", camera_get_view_mat(turned));
  PrintMatrix("turned proj", camera_get_proj_mat(turned));
  camera_set_view_pos(turned, 200, 80);
  camera_apply(turned);
  PrintMatrix("moved view", camera_get_view_mat(turned));

  // Bad input: a short matrix changes nothing; a destroyed id reads -1.
  camera_set_view_mat(plain, array_create(15));
  PrintMatrix("kept view", camera_get_view_mat(plain));
  camera_destroy(plain);
  std::printf("destroyed %g active %g\n", camera_get_view_x(plain).Real(), camera_get_active().Real());

  // View 0 follows this instance with borders of 32; view 1's camera is moved
  // by its update script.
  g_following = camera_create_view(0, 0, 640, 480, 0, 100001, -1, -1, 32, 32).Int();
  view_set_camera(0, g_following);
  g_scripted = camera_create_view(0, 0, 320, 240).Int();
  camera_set_update_script(g_scripted, 0);  // the game's only script
  view_set_camera(1, g_scripted);
  std::printf("view cameras %d %d wport %d\n", view_get_camera(0).Int() == g_following,
              view_get_camera(1).Int() == g_scripted, view_get_wport(0).Int());
}

GAME_EVENT(obj_cam, Step, 0) {
  std::printf("following %g %g scripted %g %g\n", camera_get_view_x(g_following).Real(),
              camera_get_view_y(g_following).Real(), camera_get_view_x(g_scripted).Real(),
              camera_get_view_y(g_scripted).Real());
}
