// The blast of the local player's stat ability, tinted with the ability's
// stat colour. Idle it is a blank pixel that jitters about the player; once
// the server has confirmed the ability and the player's pose has reached its
// blast frame, the blast plays once over the player, who cannot attack
// meanwhile. Its end ends the ability: the player may attack again and
// walks, crouches or stands as the arrow keys say.
#include "abilities/ability_tint.h"
#include "players/obj_player/player.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(ability, ability_start, abilityblast, abilitytype, canattack);

namespace {

// The visual follows the local player; without one (it persists from room
// to room) it waits.
bool PlayerHere() { return instance_exists(obj_player).Bool(); }
}  // namespace

GAME_EVENT(obj_ability, Create, 0) {
  SetStatColours(me);
  me[depth] = of(obj_player)[depth] - 1;
}

GAME_EVENT(obj_ability, Step, 1) {
  const auto player = of(obj_player);
  if (!PlayerHere() || player[ability_start] > 0.5) return;
  me[x] = player[x] + irandom_range(-kBlastJitter, kBlastJitter);
  me[y] = player[y];
}

GAME_EVENT(obj_ability, Step, 0) {
  if (!PlayerHere()) return;
  const auto player = of(obj_player);
  // A pose that loses its sprite before the blast frame (a room change or a
  // fall puts the player in the air, whose sprite replaces it) would never
  // reach that frame and would hold the player still for good: its blast
  // goes off at once, and the blast's end frees the player as always.
  if (all_whole({player[ability_start]}) && !all_whole({player[abilityblast]}) &&
      !(player[sprite_index] == spr_ability_stick))
    player[abilityblast] = 1;
  if (all_whole({player[ability_start], player[abilityblast]})) {
    me[sprite_index] = spr_ability_blast;
    me[image_speed] = kBlastSpeed;
    me[x] = player[x];
    me[y] = player[y];
    player[canattack] = 0;
  } else if (!all_whole({player[ability]}) || me[sprite_index] == spr_ability_blast) {
    me[sprite_index] = spr_blank;
  }
  TintForAbility(me, player[abilitytype]);
}

GAME_EVENT(obj_ability, Other, 7) {
  if (!(me[sprite_index] == spr_ability_blast) || !PlayerHere()) return;
  const auto player = of(obj_player);
  SetEach(player, {{ability_start, 0}, {abilityblast, 0}, {canattack, 1}, {image_index, 0}});
  me[image_speed] = 1;
  me[depth] = player[depth] - 1;
  GAME_WITH(obj_player) { ResumeFromHeldKeys(me, ResumeAfter::kAbility); }
}

GAME_EVENT(obj_ability, Draw, 0) {
  if (me[sprite_index] == spr_ability_blast) draw_self();
}

}  // namespace game
