// The blast of another player's stat ability: as the local player's visual
// (obj_ability), driven by its owner's ability flags, but it ends only the
// blast itself. A blindfolded owner's blast is hidden from players below
// staff level 3. It goes with its owner.
#include "abilities/ability_tint.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(remove, owner, hat, status, ability_start, abilityblast, abilitytype);

namespace {
constexpr double kSeesTheBlind = 3;

// The owner's flags and place; an owner already gone (its destroy event
// takes the visual with it at once) has none: the visual idles where it is.
bool Owned(Me me) { return is_instance(me[owner]); }

bool HiddenFromThisPlayer(Me me) {
  if (!Owned(me) || !(of(me[owner])[hat] == "spr_blind") || !instance_exists(obj_player)) return false;
  return of(obj_player)[status] < kSeesTheBlind;
}
}  // namespace

GAME_EVENT(obj_ability_dummy, Create, 0) {
  SetStatColours(me);
  // Other players are shown beside the local player; one made without it
  // keeps the object's depth.
  if (instance_exists(obj_player)) me[depth] = of(obj_player)[depth] - 1;
  me[remove] = 0;
}

GAME_EVENT(obj_ability_dummy, Step, 1) {
  if (me[remove] > 0.5) instance_destroy();
  me[visible] = HiddenFromThisPlayer(me) ? 0 : 1;
  if (!Owned(me)) return;
  const auto owned_by = of(me[owner]);
  if (owned_by[ability_start] > 0.5) return;
  me[x] = owned_by[x] + irandom_range(-kBlastJitter, kBlastJitter);
  me[y] = owned_by[y];
}

GAME_EVENT(obj_ability_dummy, Step, 0) {
  if (!Owned(me)) {
    me[sprite_index] = spr_blank;
    return;
  }
  const auto owned_by = of(me[owner]);
  if (owned_by[ability_start] > 0.5 && owned_by[abilityblast] > 0.5) {
    me[sprite_index] = spr_ability_blast;
    me[x] = owned_by[x];
    me[y] = owned_by[y];
    me[image_speed] = kBlastSpeed;
  } else {
    me[sprite_index] = spr_blank;
  }
  TintForAbility(me, owned_by[abilitytype]);
}

GAME_EVENT(obj_ability_dummy, Other, 7) {
  if (!(me[sprite_index] == spr_ability_blast) || !Owned(me)) return;
  const auto owned_by = of(me[owner]);
  owned_by[ability_start] = 0;
  owned_by[abilityblast] = 0;
  owned_by[image_index] = 0;
  me[depth] = owned_by[depth] - 1;
}

// Idle this is the one clear pixel of spr_blank; before its first step it
// has no sprite yet and shows nothing.
GAME_EVENT(obj_ability_dummy, Draw, 0) {
  if (sprite_exists(me[sprite_index])) draw_self();
}

}  // namespace game
