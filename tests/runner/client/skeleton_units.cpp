// Units of the test client for the skeleton-sprite tests: an object drawn
// with a skeleton sprite that reports its data, its bones and bounds each
// frame and its animation events, and one that shows the other skin.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin ds_map_create{"ds_map_create"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin ds_map_exists{"ds_map_exists"};
game::Builtin ds_list_create{"ds_list_create"};
game::Builtin ds_list_size{"ds_list_size"};
game::Builtin ds_list_find_value{"ds_list_find_value"};
game::Builtin skeleton_animation_get{"skeleton_animation_get"};
game::Builtin skeleton_animation_set_ext{"skeleton_animation_set_ext"};
game::Builtin skeleton_animation_get_ext{"skeleton_animation_get_ext"};
game::Builtin skeleton_animation_clear{"skeleton_animation_clear"};
game::Builtin skeleton_animation_get_frames{"skeleton_animation_get_frames"};
game::Builtin skeleton_animation_get_duration{"skeleton_animation_get_duration"};
game::Builtin skeleton_skin_get{"skeleton_skin_get"};
game::Builtin skeleton_skin_set{"skeleton_skin_set"};
game::Builtin skeleton_attachment_get{"skeleton_attachment_get"};
game::Builtin skeleton_attachment_set{"skeleton_attachment_set"};
game::Builtin skeleton_animation_list{"skeleton_animation_list"};
game::Builtin skeleton_skin_list{"skeleton_skin_list"};
game::Builtin skeleton_slot_data{"skeleton_slot_data"};
game::Builtin skeleton_bone_data_get{"skeleton_bone_data_get"};
game::Builtin skeleton_bone_state_get{"skeleton_bone_state_get"};
game::Builtin skeleton_get_num_bounds{"skeleton_get_num_bounds"};
game::Builtin skeleton_get_bounds{"skeleton_get_bounds"};
game::Builtin skeleton_get_minmax{"skeleton_get_minmax"};
game::Builtin test_screen_save{"test_screen_save"};
game::Builtin array_get{"array_get"};
game::Builtin array_length_1d{"array_length_1d"};
game::Var event_data{"event_data"};
game::Var image_index{"image_index"};

std::string Str(const game::Value& v) {
  if (v.IsString()) return v.Text();
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v.Real());
  return text;
}

std::string ListText(const game::Value& list) {
  std::string out;
  for (int i = 0; i < ds_list_size(list).Int(); ++i) out += (i ? "," : "") + Str(ds_list_find_value(list, i));
  return out;
}

int g_updates = 0;
}  // namespace

GAME_EVENT(obj_skel, Create, 0) {
  std::printf("skeleton anim %s frames %d duration %s skin %s attach %s missing %d\n", skeleton_animation_get().Text(),
              skeleton_animation_get_frames("walk").Int(), Str(skeleton_animation_get_duration("walk")).c_str(),
              skeleton_skin_get(0, 0).Text(), skeleton_attachment_get("body", 0).Text(),
              skeleton_animation_get_frames("run").Int());
  const game::Value anims = ds_list_create(), skins = ds_list_create(), slots = ds_list_create();
  skeleton_animation_list(0, anims);
  skeleton_skin_list(0, skins);
  skeleton_slot_data(0, slots);
  std::string slotText;
  for (int i = 0; i < ds_list_size(slots).Int(); ++i) {
    const game::Value m = ds_list_find_value(slots, i);
    slotText += " " + Str(ds_map_find_value(m, "name")) + "/" + Str(ds_map_find_value(m, "bone")) + "/" +
                Str(ds_map_find_value(m, "attachment"));
  }
  std::printf("lists %s %s%s\n", ListText(anims).c_str(), ListText(skins).c_str(), slotText.c_str());
  const game::Value arm = ds_map_create(), root = ds_map_create();
  skeleton_bone_data_get("arm", arm);
  skeleton_bone_data_get("root", root);
  std::printf("bone arm %s %s %s %s root parent %d\n", Str(ds_map_find_value(arm, "length")).c_str(),
              Str(ds_map_find_value(arm, "angle")).c_str(), Str(ds_map_find_value(arm, "xscale")).c_str(),
              Str(ds_map_find_value(arm, "parent")).c_str(), ds_map_exists(root, "parent").Bool());
  // A second track leaves image_index alone and can be cleared.
  game::Set(image_index, self, 3);
  skeleton_animation_set_ext("idle", 1);
  std::printf("track 1 %s image %d\n", skeleton_animation_get_ext(1).Text(), game::Get(image_index, self).Int());
  skeleton_animation_clear(1);
  game::Set(image_index, self, 0);
  std::printf("track 1 cleared '%s'\n", skeleton_animation_get_ext(1).Text());
}

// Shows the other skin, and no box in the hand.
GAME_EVENT(obj_skel_blue, Create, 0) {
  skeleton_skin_set("blue", 0);
  skeleton_attachment_set("hand", -5);
  std::printf("blue skin %s hand '%s'\n", skeleton_skin_get(0, 0).Text(), skeleton_attachment_get("hand", 0).Text());
}

GAME_EVENT(obj_skel, Other, 58) { ++g_updates; }

GAME_EVENT(obj_skel, Other, 59) {
  const game::Value map = game::Get(event_data, self);
  std::printf("anim event %s %s %s %s %s frame %d\n", Str(ds_map_find_value(map, "name")).c_str(),
              Str(ds_map_find_value(map, "track")).c_str(), Str(ds_map_find_value(map, "integer")).c_str(),
              Str(ds_map_find_value(map, "float")).c_str(), Str(ds_map_find_value(map, "string")).c_str(),
              int(std::floor(game::Get(image_index, self).Real())));
}

// After the room is drawn: the pose of this frame, bone by bone, and the box.
GAME_EVENT(obj_skel, Draw, 75) {
  const game::Value m = ds_map_create();
  std::string line = "pose " + std::to_string(int(std::floor(game::Get(image_index, self).Real())));
  for (const char* bone : {"hip", "arm"}) {
    skeleton_bone_state_get(bone, m);
    line += " " + Str(ds_map_find_value(m, "worldX")) + " " + Str(ds_map_find_value(m, "worldY"));
  }
  line += " bounds " + std::to_string(skeleton_get_num_bounds().Int());
  const game::Value box = skeleton_get_bounds(0);
  for (int i = 0; i < array_length_1d(box).Int(); ++i) line += " " + Str(array_get(box, i));
  const game::Value minmax = skeleton_get_minmax();
  line += " minmax";
  for (int i = 0; i < 4; ++i) line += " " + Str(array_get(minmax, i));
  line += " updates " + std::to_string(g_updates > 0);
  std::printf("%s\n", line.c_str());
  std::printf("screenshot %d\n", test_screen_save().Int());
}
