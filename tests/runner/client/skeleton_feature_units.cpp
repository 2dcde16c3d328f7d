// Units of the test client for the skeleton-feature tests: each skeleton
// sprite is drawn by its own instance, held at one frame, and the vertices
// the recording device received for it are printed; the instance whose
// animation is switched with a mix prints the events it hears.
#include <cmath>
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin draw_self{"draw_self"};
game::Builtin skeleton_animation_get{"skeleton_animation_get"};
game::Builtin skeleton_animation_mix{"skeleton_animation_mix"};
game::Builtin skeleton_animation_set{"skeleton_animation_set"};
game::Builtin skeleton_attachment_get{"skeleton_attachment_get"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin test_recorded_vertices{"test_recorded_vertices"};
game::Var image_index{"image_index"};
game::Var image_speed{"image_speed"};
game::Var event_data{"event_data"};

// Held at frame 15: half a second into a one-second animation at 30 frames a second.
void Hold(CInstance* self) {
  game::Set(image_speed, self, 0);
  game::Set(image_index, self, 15);
}

// Only this instance's vertices: what was drawn before is let go first.
void DrawAndPrint(const char* label) {
  test_recorded_vertices("");
  draw_self();
  test_recorded_vertices(label);
}

bool g_switched = false;
}  // namespace

GAME_EVENT(obj_skf_inherit, Create, 0) { Hold(self); }
GAME_EVENT(obj_skf_inherit, Draw, 0) { DrawAndPrint("inherit"); }
GAME_EVENT(obj_skf_curves, Create, 0) { Hold(self); }
GAME_EVENT(obj_skf_curves, Draw, 0) { DrawAndPrint("curves"); }
GAME_EVENT(obj_skf_transform, Create, 0) { Hold(self); }
GAME_EVENT(obj_skf_transform, Draw, 0) { DrawAndPrint("transform"); }
GAME_EVENT(obj_skf_ik, Create, 0) { Hold(self); }
GAME_EVENT(obj_skf_ik, Draw, 0) { DrawAndPrint("ik"); }
GAME_EVENT(obj_skf_ik_two, Create, 0) { Hold(self); }
GAME_EVENT(obj_skf_ik_two, Draw, 0) { DrawAndPrint("ik_two"); }
GAME_EVENT(obj_skf_linked, Create, 0) { Hold(self); }
GAME_EVENT(obj_skf_linked, Draw, 0) { DrawAndPrint("linked"); }
GAME_EVENT(obj_skf_clip, Create, 0) { Hold(self); }
GAME_EVENT(obj_skf_clip, Draw, 0) {
  DrawAndPrint("clip");
  std::printf("point slot holds %s\n", skeleton_attachment_get("tip", 0).Text());
}

// Switched from "a" to "b" with a mix of a second at frame 5, before "a"
// reaches its "step" key (at half a second, frame 15).
GAME_EVENT(obj_skf_mixout, Create, 0) { skeleton_animation_mix("a", "b", 1.0); }
GAME_EVENT(obj_skf_mixout, Step, 0) {
  if (g_switched || game::Get(image_index, self).Real() < 5) return;
  g_switched = true;
  skeleton_animation_set("b");
  std::printf("switched to %s\n", skeleton_animation_get().Text());
}
GAME_EVENT(obj_skf_mixout, Other, 59) {
  const game::Value map = game::Get(event_data, self);
  std::printf("heard %s on track %d at frame %d\n", ds_map_find_value(map, "name").Text(),
              ds_map_find_value(map, "track").Int(), int(std::floor(game::Get(image_index, self).Real())));
}
