// Units of the test client for skeleton instances at play: a walker whose
// box and collisions follow its walk, an instance copied and changed with its
// skeleton, animations switched with and without a mix, and a drawer that
// draws skeletons at a time, through an instance and as collision shapes.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin ds_map_create{"ds_map_create"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin ds_map_destroy{"ds_map_destroy"};
game::Builtin instance_copy{"instance_copy"};
game::Builtin instance_destroy{"instance_destroy"};
game::Builtin instance_change{"instance_change"};
game::Builtin instance_find{"instance_find"};
game::Builtin collision_point{"collision_point"};
game::Builtin skeleton_animation_get{"skeleton_animation_get"};
game::Builtin skeleton_animation_set{"skeleton_animation_set"};
game::Builtin skeleton_animation_mix{"skeleton_animation_mix"};
game::Builtin skeleton_attachment_get{"skeleton_attachment_get"};
game::Builtin skeleton_attachment_set{"skeleton_attachment_set"};
game::Builtin skeleton_attachment_create{"skeleton_attachment_create"};
game::Builtin skeleton_bone_state_get{"skeleton_bone_state_get"};
game::Builtin draw_set_colour{"draw_set_colour"};
game::Builtin draw_skeleton{"draw_skeleton"};
game::Builtin draw_skeleton_time{"draw_skeleton_time"};
game::Builtin draw_skeleton_instance{"draw_skeleton_instance"};
game::Builtin draw_skeleton_collision{"draw_skeleton_collision"};
game::Builtin test_screen_save{"test_screen_save"};
game::Var image_index{"image_index"};
game::Var image_number{"image_number"};
game::Var bbox_left{"bbox_left"};
game::Var bbox_top{"bbox_top"};
game::Var bbox_right{"bbox_right"};
game::Var bbox_bottom{"bbox_bottom"};
game::Var x_var{"x"};
game::Var sprite_index{"sprite_index"};

constexpr int kSkeletonSprite = 0, kBlockSprite = 1;
constexpr int kWalker = 0, kGem = 5, kChanged = 7;
constexpr int kNoone = -4;

int Image(CInstance* self) { return int(std::floor(game::Get(image_index, self).Real())); }

int g_walkerSteps = 0;
int g_mixSteps[2] = {0, 0};
bool g_switched[2] = {false, false};
}  // namespace

// --- The walker: its box, its collisions and its image count follow the walk.

GAME_EVENT(obj_skwalker, Create, 0) { std::printf("walker image_number %d\n", game::Get(image_number, self).Int()); }

GAME_EVENT(obj_skwalker, Step, 0) {
  ++g_walkerSteps;
  const int image = Image(self);
  const double hip = game::Get(x_var, self).Real() + image;
  std::printf("walker step %d image %d bbox %d %d %d %d point %d %d\n", g_walkerSteps, image,
              game::Get(bbox_left, self).Int(), game::Get(bbox_top, self).Int(), game::Get(bbox_right, self).Int(),
              game::Get(bbox_bottom, self).Int(), collision_point(hip, 100, kWalker, true, false).Int() != kNoone,
              collision_point(hip + 15, 100, kWalker, true, false).Int() != kNoone);
}

GAME_EVENT(obj_skwalker, Collision, 1) {
  std::printf("walker hit step %d image %d bbox_right %d\n", g_walkerSteps, Image(self),
              game::Get(bbox_right, self).Int());
}

GAME_EVENT(obj_skwalker, Other, 7) { std::printf("walker animation end step %d\n", g_walkerSteps); }

// --- The copier: a copy carries its skeleton; a change into another object
// of the same sprite starts it afresh.

GAME_EVENT(obj_skcopier, Create, 0) {
  skeleton_animation_set("idle");
  skeleton_attachment_create("gem", kBlockSprite, 0, 0, 0, 2, 2, 0);
  skeleton_attachment_set("body", "gem");
  const int copy = instance_copy(false).Int();
  GAME_WITH(copy) {
    std::printf("copy anim %s frames %d attach %s\n", skeleton_animation_get().Text(),
                game::Get(image_number, self).Int(), skeleton_attachment_get("body", 0).Text());
    instance_destroy();
  }
}

GAME_EVENT(obj_skcopier, Step, 0) {
  instance_change(kChanged, false);
  std::printf("changed anim %s frames %d attach %s\n", skeleton_animation_get().Text(),
              game::Get(image_number, self).Int(), skeleton_attachment_get("body", 0).Text());
}

// --- Mixing: walk to idle, with a mix of one second and without.

namespace {
void SwitchAtFrameTen(CInstance* self, int which) {
  if (g_switched[which] || Image(self) < 10) return;
  g_switched[which] = true;
  skeleton_animation_set("idle");
}

void PrintHip(const char* name, int which) {
  const game::Value map = ds_map_create();
  skeleton_bone_state_get("hip", map);
  std::printf("mix %s step %d anim %s x %.3f\n", name, ++g_mixSteps[which], skeleton_animation_get().Text(),
              ds_map_find_value(map, "x").Real());
  ds_map_destroy(map);
}
}  // namespace

GAME_EVENT(obj_skmixer, Create, 0) { skeleton_animation_mix("walk", "idle", 1.0); }
GAME_EVENT(obj_skmixer, Step, 0) { SwitchAtFrameTen(self, 0); }
GAME_EVENT(obj_skmixer, Draw, 75) { PrintHip("mixed", 0); }
GAME_EVENT(obj_skplain, Step, 0) { SwitchAtFrameTen(self, 1); }
GAME_EVENT(obj_skplain, Draw, 75) { PrintHip("plain", 1); }

// --- Drawing: a skeleton at two times, an instance's skeleton with its
// attachment made from a sprite, and the collision shapes.

GAME_EVENT(obj_skgem, Create, 0) {
  skeleton_attachment_create("gem", kBlockSprite, 0, 0, 0, 2, 2, 0);
  skeleton_attachment_set("body", "gem");
}

GAME_EVENT(obj_skdrawer, Draw, 0) {
  const int white = 0xFFFFFF;
  draw_skeleton_time(kSkeletonSprite, "walk", "", 0.5, 40, 60, 1, 1, 0, white, 1);
  draw_skeleton_time(kSkeletonSprite, "walk", "", 0.0, 40, 130, 1, 1, 0, white, 1);
  draw_skeleton_instance(instance_find(kGem, 0), "", "", 0, 140, 60, 1, 1, 0, white, 1);
  draw_skeleton(kSkeletonSprite, "", "", 0, 140, 130, 1, 1, 0, white, 1);
  static bool reported = false;
  if (!reported) draw_skeleton_instance(-7, "", "", 0, 140, 200, 1, 1, 0, white, 1);  // reported, draws nothing
  reported = true;
  draw_set_colour(0x00FFFF);
  draw_skeleton_collision(kSkeletonSprite, "walk", 15, 240, 60, 1, 1, 0, 0x00FFFF);
}

GAME_EVENT(obj_skdrawer, Draw, 75) { std::printf("screenshot %d\n", test_screen_save().Int()); }

// --- Game code that changes the sprite while its skeleton is being posed.

GAME_EVENT(obj_skswapper, Other, 58) {
  game::Set(sprite_index, self, kBlockSprite);
  std::printf("swapped to the block: %d\n", game::Get(sprite_index, self).Int());
}
