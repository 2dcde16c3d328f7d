// The local player's small events: touching death zones, monsters and
// items on the ground; user event 0, which takes up the held walking keys
// when a dash ends; and the end of an animation, which ends attacks and the
// stick pose.
#include "client/report_messages.h"
#include "combat/combat_requests.h"
#include "cosmetics/emotes.h"
#include "inventory/inventory.h"
#include "items/pickup.h"
#include "players/obj_player/player.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(inair, sprite, amount, from, attacking, v_stop1, v_stop2, shot, stencil_x, stencil_y, stencil_imageindex,
          possessed, possessed_by, equipped_weapon, movement_pressed, hspd, realbspeed);

// Monsters do nothing to the character by touch.
GAME_EVENT(obj_player, Collision, 85) {}

// A death zone reports the death every frame the character stands in it,
// once for each zone.
GAME_EVENT(obj_player, Collision, 32) { send_death(); }

// Something lying on the ground is picked up once it has landed, when the
// items tab has room; gold always is.
GAME_EVENT(obj_player, Collision, 0) {
  if (of(other)[inair]) return;
  const Value free_slot = get_next_open_inventory_slot("i");
  const bool take = free_slot > 0 || of(other)[sprite] == "spr_gold";
  if (!take) return;
  pick_up_item(of(other)[sprite], of(other)[amount], of(other)[from], "UNUSED");
  const Value item = of(other)[id];
  GAME_WITH(item.Int()) { instance_destroy(); }
}

GAME_EVENT(obj_player, Other, 10) { ResumeFromHeldKeys(me, ResumeAfter::kDash); }

GAME_EVENT(obj_player, Other, 7) {
  EndEmoteWithItsAnimation(me);
  if (me[sprite_index] == spr_ability_stick) me[sprite_index] = spr_character_idle;
  if (!me[attacking]) return;
  // clang-format off
  SetEach(me, {{attacking, 0}, {v_stop1, 0}, {v_stop2, 0}, {stencil_x, 0}, {stencil_y, 0}, {stencil_imageindex, 0},
               {image_speed, 0}, {image_index, 0}, {shot, 0}});
  // clang-format on
  ResumeAfterAttack(me);
}

}  // namespace game
