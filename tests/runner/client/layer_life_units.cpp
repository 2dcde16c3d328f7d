// Units of the test client for the life of room layers: a persistent room
// left and entered again keeps what was made in it at run time; particle
// systems live on layers (made for one room or kept across rooms); layers
// scroll and animate every step; the draw passes go layer by layer inside
// the layers' scripts; a screenshot room puts a particle system on a layer.
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin layer_create{"layer_create"};
game::Builtin layer_exists{"layer_exists"};
game::Builtin layer_get_id{"layer_get_id"};
game::Builtin layer_get_x{"layer_get_x"};
game::Builtin layer_get_all_elements{"layer_get_all_elements"};
game::Builtin layer_get_element_type{"layer_get_element_type"};
game::Builtin layer_get_element_layer{"layer_get_element_layer"};
game::Builtin layer_instance_get_instance{"layer_instance_get_instance"};
game::Builtin layer_sprite_create{"layer_sprite_create"};
game::Builtin layer_sprite_get_x{"layer_sprite_get_x"};
game::Builtin layer_background_get_id{"layer_background_get_id"};
game::Builtin layer_background_get_index{"layer_background_get_index"};
game::Builtin layer_script_begin{"layer_script_begin"};
game::Builtin layer_script_end{"layer_script_end"};
game::Builtin layer_shader{"layer_shader"};
game::Builtin part_type_create{"part_type_create"};
game::Builtin part_type_shape{"part_type_shape"};
game::Builtin part_type_life{"part_type_life"};
game::Builtin part_type_colour1{"part_type_colour1"};
game::Builtin part_system_create{"part_system_create"};
game::Builtin part_system_exists{"part_system_exists"};
game::Builtin part_system_depth{"part_system_depth"};
game::Builtin part_particles_create{"part_particles_create"};
game::Builtin room_goto{"room_goto"};
game::Builtin array_get{"array_get"};
game::Builtin array_length_1d{"array_length_1d"};
game::Var y{"y"};
game::Var id{"id"};
game::Var event_type{"event_type"};
game::Var event_number{"event_number"};

// Games whose rooms have no layers have no such builtins: these three are
// bound on first use, not when the game is loaded.
const game::Builtin& PartSystemCreateLayer() {
  static game::Builtin builtin{"part_system_create_layer"};
  return builtin;
}
const game::Builtin& PartSystemGetLayer() {
  static game::Builtin builtin{"part_system_get_layer"};
  return builtin;
}
const game::Builtin& PartSystemLayer() {
  static game::Builtin builtin{"part_system_layer"};
  return builtin;
}

int g_made = -1, g_sprite = -1, g_keep = -1, g_temp = -1, g_steps = 0, g_visits = 0;

// The kinds of the elements of a layer, in list order ("6 4").
std::string Kinds(const game::Value& layer) {
  const game::Value elements = layer_get_all_elements(layer);
  std::string out;
  for (int i = 0; i < array_length_1d(elements).Int(); ++i) {
    out += (i ? " " : "") + std::to_string(layer_get_element_type(array_get(elements, i)).Int());
  }
  return out;
}
}  // namespace

// --- A persistent room, left and entered again ------------------------------

// In the persistent room rm_home: on the first step a layer, a sprite on it
// and two particle systems on it (one kept, one for this room only); then
// off to rm_away.
GAME_EVENT(obj_home, Step, 0) {
  if (++g_steps != 1) return;
  g_made = layer_create(50, "made").Int();
  g_sprite = layer_sprite_create(g_made, 12, 34, 0).Int();
  g_keep = PartSystemCreateLayer()("made", true).Int();
  g_temp = PartSystemCreateLayer()(g_made, false).Int();
  std::printf("systems on made %d %d kinds %s\n", PartSystemGetLayer()(g_keep).Int() == g_made,
              PartSystemGetLayer()(g_temp).Int() == g_made, Kinds(g_made).c_str());
  std::printf("missing layer system %d\n", PartSystemCreateLayer()("nowhere", true).Int());
  room_goto(1);
}

// In rm_away: the system made for rm_home is gone, the kept one lives on a
// layer here; then back home.
GAME_EVENT(obj_away, Create, 0) {
  std::printf("away: temp exists %d keep exists %d keep layer %d\n", part_system_exists(g_temp).Int(),
              part_system_exists(g_keep).Int(), PartSystemGetLayer()(g_keep).Int() == g_made);
  std::printf("away: made here %d\n", layer_exists(g_made).Int());
  room_goto(0);
}

// Each time rm_home starts: what the room kept.
GAME_EVENT(obj_home, Other, 4) {
  if (++g_visits == 1) return;
  std::printf("home again: made %d sprite x %g kinds %s\n", layer_exists(g_made).Int(),
              layer_sprite_get_x(g_sprite).Real(), Kinds(g_made).c_str());
  const game::Value elements = layer_get_all_elements("Instances");
  std::string held;
  for (int i = 0; i < array_length_1d(elements).Int(); ++i) {
    held += (i ? " " : "") + std::to_string(layer_instance_get_instance(array_get(elements, i)).Int());
  }
  std::printf("home again: instances %s self %d\n", held.c_str(), game::Get(id, self).Int());
  // The kept system moved to another layer, and to a depth.
  const int back = layer_get_id("Back").Int();
  PartSystemLayer()(g_keep, "Back");
  std::printf("moved: layer %d kinds %s\n", PartSystemGetLayer()(g_keep).Int() == back, Kinds(back).c_str());
  part_system_depth(g_keep, 77);
  std::printf("at depth: layer %d\n", PartSystemGetLayer()(g_keep).Int());
}

// --- Scrolling and animation, draw passes ----------------------------------

// Step 3 sees the "Scroll" layer (hspeed 2) and its background (two
// frames, one and a half a step) as three steps left them.
GAME_EVENT(obj_scroll, Step, 0) {
  if (++g_steps != 3) return;
  std::printf("scroll x %g index %g\n", layer_get_x("Scroll").Real(),
              layer_background_get_index(layer_background_get_id("Scroll")).Real());
}

GAME_SCRIPT(lay_begin) {
  if (g_steps >= 1) return 0;
  std::printf("pass %d %d: layer begin\n", game::Get(event_type, self).Int(), game::Get(event_number, self).Int());
  return 0;
}

GAME_SCRIPT(lay_end) {
  if (g_steps >= 1) return 0;
  std::printf("pass %d %d: layer end\n", game::Get(event_type, self).Int(), game::Get(event_number, self).Int());
  return 0;
}

GAME_EVENT(obj_pass, Create, 0) {
  if (game::Get(y, self).Int() != 100) return;
  layer_script_begin("Far", 0);
  layer_script_end("Far", 1);
}

GAME_EVENT(obj_pass, Draw, 72) {
  if (g_steps < 1) std::printf("pass 8 72: draw begin y %d\n", game::Get(y, self).Int());
}

GAME_EVENT(obj_pass, Draw, 0) {
  if (g_steps < 1) std::printf("pass 8 0: draw y %d\n", game::Get(y, self).Int());
}

GAME_EVENT(obj_pass, Draw, 73) {
  if (g_steps < 1) std::printf("pass 8 73: draw end y %d\n", game::Get(y, self).Int());
  if (game::Get(y, self).Int() == 0) ++g_steps;  // the nearer one ends the frame's pass
}

// --- The screenshot room ----------------------------------------------------

// A blue square particle on the "Parts" layer, over the scrolling row; the
// "Tinted" layer drawn through the game's shader 0.
GAME_EVENT(obj_sparks, Create, 0) {
  layer_shader("Tinted", 0);
  const game::Value square = part_type_create();
  part_type_shape(square, 2);
  part_type_life(square, 1000, 1000);
  part_type_colour1(square, 0xFF0000);
  const int system = PartSystemCreateLayer()("Parts", true).Int();
  part_particles_create(system, 200, 108, square, 1);
  std::printf("sparks on layer %d\n", PartSystemGetLayer()(system).Int() == layer_get_id("Parts").Int());
}
