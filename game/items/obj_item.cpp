// An item dropped for the local player. It pops up, falls onto the terrain,
// glows in its grade's colour and may rock to and fro; once it rests on the
// ground under the player and the inventory can take it, it is picked up
// (and reported to the server by the pick-up). The touch is the item's own
// query, made every step, so it works in physics rooms too, where the
// runner's collision events come from the physics world only.
#include "inventory/inventory.h"
#include "items/items.h"
#include "items/pickup.h"
#include "systems/game_code.h"
#include "world/movers.h"

namespace game {

GAME_VARS(sprite, amount, from, unique, inair, remove, itemclass, opentype, openslot, eft, efs, ec, d_angle, d_dir,
          d_timer, ie_display, ie_type, ie_size, ie2_display, ie2_inc, ie2_max, ie2_timer_start);

namespace {

constexpr double kTenMinutes = 18000;
constexpr double kFarthest = 2000;  // from the player, before the item goes

// The inventory tab an item class takes its free slot from.
Value TabOfClass(const Value& itemClass) {
  switch (whole_int(itemClass)) {
    case 2: return "con";
    case 3: return "cos";
    default: return "i";
  }
}

// The glow's effect for the player's choice `ie_type` (0 to 5).
constexpr double kGlows[] = {ef_flare, ef_spark, ef_smoke, ef_smokeup, ef_star, ef_ring};
constexpr int kGlowCount = 6;

// The glow's colour for an item grade.
struct GradeColour {
  const char* grade;
  int r, g, b;
};
constexpr GradeColour kGradeColours[] = {
    {"very common", 137, 137, 144}, {"common", 120, 129, 187},    {"uncommon", 120, 187, 141},
    {"semi rare", 193, 173, 65},    {"rare", 248, 165, 5},        {"very rare", 255, 36, 0},
    {"ultra rare", 236, 61, 189},   {"hyper rare", 116, 29, 178},
};


// Resting on the ground under the player, with room for it (a free slot of
// its tab, or a stack of it already held): `remove`.
void TestPickUp(Me me) {
  const Value touched = collision_rectangle(me[x] - 4, me[y] - 4, me[x] + 4, me[y] + 4, obj_player, false, false);
  if (!is_instance(touched) || me[inair]) return;
  me[itemclass] = real(get_item_info(me[sprite], "class"));
  me[opentype] = TabOfClass(me[itemclass]);
  me[openslot] = get_next_open_inventory_slot(me[opentype]);
  if (me[openslot] > 0) me[remove] = 1;
  if (have_item(me[sprite]) && get_item_info(me[sprite], "stacks") == "1") me[remove] = 1;
}

// One step of the rocking: up to the amplitude, down through 0 (written as
// 360) to its mirror, and up again.
void Rock(Me me) {
  if (!(me[d_timer] == 0)) {
    me[d_timer] -= 1;
    return;
  }
  if (me[d_dir] == 1) {
    me[d_angle] += global[ie2_inc];
    if (me[d_angle] == global[ie2_max]) me[d_dir] = -1;
    if (me[d_angle] == 360) me[d_angle] = 0;
  } else if (me[d_dir] == -1) {
    me[d_angle] -= global[ie2_inc];
    if (me[d_angle] == 0) me[d_angle] = 360;
    if (me[d_angle] == 360 - global[ie2_max]) me[d_dir] = 1;
  }
  me[d_timer] = global[ie2_timer_start];
}

}  // namespace

GAME_EVENT(obj_item, Create, 0) {
  TossDroppedItem(me);
  // The glow until a choice and a grade give it its own: a white flare.
  me[eft] = ef_flare;
  me[ec] = c_white;
  me[alarm][0] = kTenMinutes;
}

// Only online-time rewards go away with time.
GAME_EVENT(obj_item, Alarm, 0) {
  if (me[from] == "OnlineTimeReward") instance_destroy();
}

GAME_EVENT(obj_item, Step, 0) {
  TestPickUp(me);
  if (me[remove]) {
    pick_up_item(me[sprite], me[amount], me[from], me[unique]);
    instance_destroy();
  }
  if (distance_to_object(obj_player) > kFarthest) instance_destroy();
  const double choice = whole(global[ie_type]);
  if (choice >= 0 && choice < kGlowCount) me[eft] = kGlows[int(choice)];
  const Value grade = get_item_info(me[sprite], "grade");
  for (const GradeColour& colour : kGradeColours) {
    if (grade == colour.grade) me[ec] = make_colour_rgb(colour.r, colour.g, colour.b);
  }
  me[efs] = real(global[ie_size]);
  if (global[ie_display]) effect_create_below(me[eft], me[x] + irandom_range(-5, 5), me[y] + 10, me[efs], me[ec]);
  if (global[ie2_display]) Rock(me);
}

GAME_EVENT(obj_item, Step, 2) { FallAsDroppedItem(me); }

// An item key that names no sprite draws nothing (and has no mask).
GAME_EVENT(obj_item, Draw, 0) {
  const Value picture = asset_get_index(me[sprite]);
  if (!sprite_exists(picture)) return;
  draw_sprite_ext(picture, me[image_index], me[x], me[y], 1, 1, me[d_angle], c_white, 1);
}

}  // namespace game
