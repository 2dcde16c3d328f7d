// Units of the test client for the skeleton-pose tests: each frame, the world
// positions of an arm's bones (the hand an IK constraint keeps on a target
// that a curved key moves) as the skeleton builtins read them; and the frame
// of a skeleton with a weighted mesh and a draw-order key, saved.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin ds_map_create{"ds_map_create"};
game::Builtin ds_map_destroy{"ds_map_destroy"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin skeleton_bone_state_get{"skeleton_bone_state_get"};
game::Builtin test_screen_save{"test_screen_save"};
game::Var image_index{"image_index"};
}  // namespace

GAME_EVENT(obj_arm, Draw, 75) {
  const game::Value m = ds_map_create();
  std::string line = "arm " + std::to_string(int(std::floor(game::Get(image_index, self).Real())));
  for (const char* bone : {"hand", "target", "lower"}) {
    skeleton_bone_state_get(bone, m);
    char text[64];
    std::snprintf(text, sizeof text, " %.4f %.4f", ds_map_find_value(m, "worldX").Real(),
                  ds_map_find_value(m, "worldY").Real());
    line += text;
  }
  ds_map_destroy(m);
  std::printf("%s\n", line.c_str());
}

GAME_EVENT(obj_mesh, Draw, 75) { std::printf("screenshot %d\n", test_screen_save().Int()); }
