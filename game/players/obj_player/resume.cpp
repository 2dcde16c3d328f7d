// Walking taken up again from the keys held at the end of a dash, an attack
// or a knock-back.
#include "client/report_messages.h"
#include "players/obj_player/player.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(gamepad, movement_pressed, hspd, sd, crouching, mounted, realbspeed, possessed, possessed_by,
          equipped_weapon);

bool HeldKey(double key, double button) {
  return keyboard_check(key) || gamepad_button_check(global[gamepad], button) > 0.5;
}

bool PressedKey(double key, double button) {
  return keyboard_check_pressed(key) || gamepad_button_check_pressed(global[gamepad], button);
}

namespace {

bool Held(ResumeAfter after, double key, double button) {
  const bool keyboard_only = after == ResumeAfter::kKnockLanding || after == ResumeAfter::kAbility;
  return keyboard_only ? keyboard_check(key).Bool() : HeldKey(key, button);
}

// Turns to one side (-1 left, 1 right) and walks at the base speed.
void WalkTo(Me me, ResumeAfter after, int side) {
  me[direction] = side < 0 ? 180 : 0;
  me[movement_pressed] = 1;
  const double key = side < 0 ? vk_left : vk_right;
  switch (after) {
    case ResumeAfter::kDash:
      me[hspd] = me[realbspeed] * side;
      me[sd] = side;
      send_key(key, 1, 0, me[sd]);
      break;
    case ResumeAfter::kAttack:
    case ResumeAfter::kAbility:
      // The facing is sent as it will be; `sd` follows in the next step.
      send_key(key, 1, 0, side);
      me[image_xscale] = side;
      me[hspd] = me[realbspeed] * side;
      break;
    case ResumeAfter::kKnockLanding:
      send_key(key, 1, 0, me[sd]);
      me[image_xscale] = side;
      me[hspd] = me[realbspeed] * side;
      break;
  }
}

}  // namespace

void ResumeFromHeldKeys(Me me, ResumeAfter after) {
  if (Held(after, vk_left, gp_padl)) {
    WalkTo(me, after, -1);
  } else if (Held(after, vk_right, gp_padr)) {
    WalkTo(me, after, 1);
  } else if (after == ResumeAfter::kDash) {
    if (HeldKey(vk_down, gp_padd) && !me[mounted]) {
      me[crouching] = 1;
      send_key(vk_down, 1, 0, me[sd]);
    }
  } else if (Held(after, vk_down, gp_padd)) {
    // After an attack even a rider crouches.
    me[movement_pressed] = 1;
    send_key(vk_down, 1, 0, me[sd]);
    me[crouching] = 1;
  } else {
    me[sprite_index] = spr_character_idle;
    me[movement_pressed] = 0;
    me[hspd] = 0;
  }
}

void ResumeAfterAttack(Me me) {
  if (!me[possessed]) {
    // The kick is a one-off: the fists come back.
    if (me[equipped_weapon] == "spr_kick") me[equipped_weapon] = "spr_punch";
    ResumeFromHeldKeys(me, ResumeAfter::kAttack);
    return;
  }
  // Possessed: only the sides resume; else the monster's own pose.
  if (HeldKey(vk_left, gp_padl) || HeldKey(vk_right, gp_padr)) {
    ResumeFromHeldKeys(me, ResumeAfter::kAttack);
  } else {
    of(obj_player)[sprite_index] = asset_get_index(me[possessed_by]);
    me[movement_pressed] = 0;
    me[hspd] = 0;
  }
}

}  // namespace game
