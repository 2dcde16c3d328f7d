// The step's first sections: the name-tag hover, the staged move's counter,
// and the keys that walk, crouch, jump, double-jump, ground-pound, sit, stop
// and mount, each reported to the server as it happens.
#include "client/report_messages.h"
#include "effects/sailor_splash.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "players/obj_player/player.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "world/world_markers.h"

namespace game {

GAME_VARS(showtags, gg_stage, gg_timer, attacking, knock, ability_start, darting, dot_mnv, movement_pressed, hspd,
          base_hspd, realbspeed, pot_speed, sd, crouching, mounted, inair, typing, possessed, possessed_by, vspd,
          sitting, emoting, waving, ability_nojump, realjump, realagi, pot_jump, sailor_effect, arena_view, s1_trigger1,
          equipped_hat, dblj, plant, planting, event_im, active, stopped, tpi_position, tpi_count, mount, mount_timer,
          pvp, mount_part_sys, mount_part_emit, mount_part_mount, gamepad);

bool Impaired(Me me) { return me[dot_mnv] == "t" || me[dot_mnv] == "i"; }

namespace {

bool Typing() { return static_cast<bool>(of(obj_client)[typing]); }
bool PromptOpen() { return static_cast<bool>(of(obj_prompt)[active]); }

// The action block under the character asks for `code`.
bool ActionAsks(double code) { return is_action() && required_action() == code; }

// Turns to one side (-1 left, 1 right) and walks at full speed.
void StartWalk(Me me, int side) {
  me[direction] = side < 0 ? 180 : 0;
  me[movement_pressed] = 1;
  me[hspd] = (me[realbspeed] + me[pot_speed]) * side;
  me[sd] = side;
  me[image_index] = 0;
  send_key(side < 0 ? vk_left : vk_right, 1, 0, me[sd]);
}

bool JumpPressed() { return PressedKey('A', gp_face1); }

// The hat's traits hold `letter` ("b" double jump, "n" ground pound); a hat
// the item table does not know ("nohat") has none.
bool HatGrants(Me me, const char* letter) {
  const Value traits = get_item_info(me[equipped_hat], "extras");
  return traits.IsString() && string_count(letter, traits) > 0;
}

// In the air and falling, the move not used yet, free to move.
bool FallingFree(Me me, const Var& available) {
  return all_whole({me[inair]}) && me[vspd] > 0 && all_whole({me[available]}) && !me[knock] && !me[possessed] &&
         !me[mounted] && !PromptOpen() && me[gg_stage] == 0;
}

// A hat with the trait, or no hat while the event grants the move to all.
bool AirMoveAllowed(Me me, const char* letter, const Var& available) {
  if (FallingFree(me, available) && HatGrants(me, letter)) return true;
  return all_whole({of(obj_client)[event_im]}) && me[equipped_hat] == "" && FallingFree(me, available);
}

}  // namespace

void EndArenaView(Me me) {
  if (of(obj_client)[arena_view]) {
    of(obj_client)[arena_view] = 0;
    me[view_object][0] = obj_player;
  }
}

void WalkingKeys(Me me) {
  if (me[attacking] || me[knock] || me[ability_start] || me[darting] || Impaired(me) || me[gg_stage] != 0) return;
  if (PressedKey(vk_left, gp_padl)) {
    StartWalk(me, -1);
  } else if (PressedKey(vk_right, gp_padr)) {
    StartWalk(me, 1);
  }
  // A walking key let go while the other is held walks that way: the key
  // still held decides, and it is reported again.
  if (keyboard_check_released(vk_left) || keyboard_check_released(vk_right) ||
      gamepad_button_check_released(global[gamepad], gp_padl) ||
      gamepad_button_check_released(global[gamepad], gp_padr)) {
    if (HeldKey(vk_left, gp_padl)) {
      StartWalk(me, -1);
    } else if (HeldKey(vk_right, gp_padr)) {
      StartWalk(me, 1);
    } else if (HeldKey(vk_down, gp_padd) && !me[mounted]) {
      me[crouching] = 1;
      send_key(vk_down, 1, 0, me[sd]);
    }
  }
  me[base_hspd] = me[hspd];
}

void CrouchKeys(Me me) {
  if (!me[movement_pressed] && !me[inair] && !Typing() && !me[attacking] && !me[ability_start] && !me[possessed] &&
      !me[mounted] && !me[darting] && me[vspd] == 0 && !Impaired(me) && me[gg_stage] == 0 &&
      HeldKey(vk_down, gp_padd)) {
    if (!me[crouching]) send_key(vk_down, 1, 0, me[sd]);
    SetEach(me, {{crouching, 1}, {sitting, 0}, {emoting, 0}, {waving, 0}});
    if (ActionAsks(2)) send_action(2);
  }
  if (!me[attacking] && !me[ability_start] && !me[possessed] && !me[mounted] && !me[inair] && !me[darting] &&
      me[gg_stage] == 0 &&
      (keyboard_check_released(vk_down) || gamepad_button_check_released(global[gamepad], gp_padd))) {
    me[crouching] = 0;
    send_key(vk_down, 0, 0, me[sd]);
  }
}

void JumpKey(Me me) {
  if (me[darting] || me[inair] || Typing() || me[attacking] || me[ability_start] || me[ability_nojump] ||
      Impaired(me) || PromptOpen() || me[gg_stage] != 0 || !JumpPressed())
    return;
  if (all_whole({me[crouching]}) && !me[possessed] && !me[mounted]) {
    // The leap from a crouch.
    me[vspd] = -(me[realjump] + movement_setting(MovementSetting::jump) + 2 + me[pot_jump] + me[realagi] * 1.3 / 10);
    send_key(203, 1, 0, me[sd]);
    if (!me[sailor_effect]) do_sailor_splash(me[x], me[y]);
  } else if (me[possessed]) {
    me[vspd] = -real(get_monster_info(me[possessed_by], "jump"));
    send_key(203, 0, 0, me[sd]);
    if (ActionAsks(3)) send_action(3);
  } else {
    me[vspd] = -movement_setting(MovementSetting::jump);
    send_key(203, 0, 0, me[sd]);
    // The first scripted event of the world waits for a jump on this spot.
    if (me[x] >= 23888 && me[x] < 24144 && me[y] > 6944 && me[y] <= 6976) global[s1_trigger1] = 1;
  }
  me[waving] = 0;
  me[emoting] = 0;
  EndArenaView(me);
}

void DoubleJumpKey(Me me) {
  if (!AirMoveAllowed(me, "b", dblj) || !JumpPressed()) return;
  me[dblj] = 0;
  me[vspd] = -(movement_setting(MovementSetting::jump) * 1.2);
  send_key(203, 0, 0, me[sd]);
}

void GroundPoundKey(Me me) {
  if (!AirMoveAllowed(me, "n", plant) || !PressedKey(vk_down, gp_padd)) return;
  me[plant] = 0;
  me[vspd] = 20;
  me[planting] = 1;
  send_key(203, 2, 0, me[sd]);
}

void SitKey(Me me) {
  if (me[inair] || me[movement_pressed] || Typing() || me[attacking] || keyboard_check(vk_down) || me[ability_start] ||
      me[possessed] || me[mounted] || Impaired(me) || PromptOpen() || me[gg_stage] != 0)
    return;
  const bool pressed = keyboard_check_pressed('X') ||
                       (gamepad_button_check_pressed(global[gamepad], gp_stickl) && !me[possessed]);
  if (!pressed || me[sitting]) return;
  me[sitting] = 1;
  send_key('X', 1, 0, me[sd]);
  me[emoting] = 0;
  me[waving] = 0;
  if (ActionAsks(1)) send_action(1);
}

void StopWhenWalkingKeysUp(Me me) {
  if (keyboard_check(vk_left) || keyboard_check(vk_right) || !all_whole({me[movement_pressed]}) ||
      gamepad_button_check(global[gamepad], gp_padl) || gamepad_button_check(global[gamepad], gp_padr) ||
      me[dot_mnv] == "i")
    return;
  if (!me[stopped]) {
    me[stopped] = 1;
    send_key(200, 1, 0, me[sd]);
  }
  me[movement_pressed] = 0;
  me[tpi_position] = 0;
  me[tpi_count] = 1;
}

void MountKey(Me me) {
  if (!keyboard_check_pressed('M') || me[mount] == "no_skin" || Typing() || me[attacking] || me[knock] || me[inair] ||
      me[emoting] || me[waving] || !(me[mount_timer] < 1) || me[crouching] || me[movement_pressed] || me[possessed] ||
      of(obj_emotes)[visible] || Impaired(me) || PromptOpen() || me[darting] || me[pvp] || me[gg_stage] != 0)
    return;
  if (me[mounted]) {
    me[mounted] = 0;
    send_key('M', 0, 0, me[sd]);
  } else {
    // A puff along the ground under the character, each end widened by up
    // to five pixels, the left end's drawn first.
    const Value left = me[x] - irandom_range(0, 5);
    const Value right = me[x] + irandom_range(0, 5);
    part_emitter_region(me[mount_part_sys], me[mount_part_emit], left, right, me[y], me[y], ps_shape_rectangle,
                        ps_distr_linear);
    part_emitter_burst(me[mount_part_sys], me[mount_part_emit], me[mount_part_mount], 20);
    me[mounted] = 1;
    me[sitting] = 0;
    send_key('M', 1, 0, me[sd]);
  }
  me[mount_timer] = 150;
}

}  // namespace game
