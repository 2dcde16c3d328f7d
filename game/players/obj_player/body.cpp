// The body of the local character each frame: while a walk is held its
// speed and facing, else it stands; then the sprite for the air, a crouch,
// a mount, a possession or a knock-back. A later rule overrides an earlier
// one in the same frame.
#include "monsters/monsters.h"
#include "players/obj_player/player.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(movement_pressed, gg_stage, sitting, stopped, crouching, emoting, waving, arena_view, inair, possessed,
          possessed_by, mounted, mount, realbspeed, pot_speed, hspd, sd, dot_mnv, vspd, attacking, ability_start,
          moving, knock, kd, darting);

namespace {

// The plain running sprite's speed, the speed the standing pose runs at.
constexpr double kRunSpeed = 0.5;

// A mount sprite of a kind ("_run", "_idle", "_jump"), by the mount's stem:
// "spr_mount_bligrider_icon" gives "spr_mount_bligrider_run". A stem
// without that sprite gives -1, no sprite.
Value MountSprite(Me me, const char* kind) {
  return asset_get_index(join("", {"spr_mount_", get_word(me[mount], 3, kUnderscore), kind}));
}

// Two mounts animate fast; the rest run at 0.1 and stand at 0.3.
bool FastMount(Me me) { return me[mount] == "spr_mount_bligrider_icon" || me[mount] == "spr_mount_shoppingcart_icon"; }

// A possessing monster's sprite of a kind ("_walk", "_jump", "_mask"), or -1.
Value MonsterSprite(Me me, const char* kind) { return asset_get_index(join("", {me[possessed_by], kind})); }

void UseMonsterMask(Me me) {
  const Value mask = MonsterSprite(me, "_mask");
  if (sprite_exists(mask)) me[mask_index] = mask;
}

void UseMonsterJump(Me me) {
  const Value jump = MonsterSprite(me, "_jump");
  if (sprite_exists(jump)) me[sprite_index] = jump;
}

// Walking speed and facing from the direction the walk turned to.
void SpeedFromDirection(Me me) {
  if (me[direction] == 0) {
    me[hspd] = me[realbspeed] + me[pot_speed];
    me[sd] = 1;
  } else if (me[direction] == 180) {
    me[hspd] = -(me[realbspeed] + me[pot_speed]);
    me[sd] = -1;
  }
}

void Walking(Me me) {
  SetEach(me, {{sitting, 0}, {stopped, 0}, {crouching, 0}, {emoting, 0}, {waving, 0}});
  EndArenaView(me);
  if (me[inair]) {
    if (me[possessed]) {
      UseMonsterMask(me);
    } else {
      SpeedFromDirection(me);
    }
  } else if (me[possessed]) {
    UseMonsterMask(me);
    me[image_speed] = real(get_monster_info(me[possessed_by], "speed")) / 6;
  } else {
    SpeedFromDirection(me);
    if (me[mounted]) {
      me[image_speed] = FastMount(me) ? 0.5 : 0.1;
      me[sprite_index] = MountSprite(me, "_run");
    } else {
      me[sprite_index] = spr_character_run;
      me[image_speed] = kRunSpeed;
    }
  }
  // Under "i" the character is driven on in its facing.
  if (me[dot_mnv] == "i") me[hspd] = (me[realbspeed] + me[pot_speed]) * me[sd];
}

void Standing(Me me) {
  if (me[possessed]) {
    me[hspd] = 0;
    if (!me[attacking]) {
      if (me[vspd] == 0 && !me[inair]) {
        me[sprite_index] = asset_get_index(me[possessed_by]);
      } else if (me[inair]) {
        UseMonsterJump(me);
      }
    }
    UseMonsterMask(me);
    return;
  }
  // An emote or a wave keeps its own sprite and speed.
  if (me[emoting] || me[waving]) return;
  me[hspd] = 0;
  if (!me[ability_start] && !me[mounted] && !me[attacking] && !me[sitting]) me[image_speed] = 0.5;
  if (!me[ability_start] && !me[inair] && !me[mounted] && !me[attacking] && !me[crouching]) {
    me[sprite_index] = spr_character_idle;
  } else if (me[mounted]) {
    me[image_speed] = FastMount(me) ? 0.5 : 0.3;
    me[sprite_index] = MountSprite(me, "_idle");
  }
}

void PossessedSprite(Me me) {
  if (!all_whole({me[knock]}) && !all_whole({me[inair]})) {
    if (me[attacking]) return;
    if (me[hspd] == 0) {
      me[sprite_index] = asset_get_index(me[possessed_by]);
    } else if (const Value walk = MonsterSprite(me, "_walk"); sprite_exists(walk)) {
      me[sprite_index] = walk;
    }
  } else {
    UseMonsterJump(me);
  }
}

// Knocked along the facing shows the forward pose, against it the back.
void KnockSprite(Me me) {
  SetEach(me, {{sitting, 0}, {crouching, 0}, {emoting, 0}, {waving, 0}, {darting, 0}});
  const Value side = sign(me[kd]);
  if (side == 0 || !(me[sd] == 1 || me[sd] == -1)) return;
  me[sprite_index] = side == me[sd] ? spr_character_knockforward : spr_character_knockback;
}

}  // namespace

void BodyState(Me me) {
  if (me[movement_pressed] && me[gg_stage] == 0) {
    Walking(me);
  } else {
    Standing(me);
  }
  me[moving] = me[hspd] == 0 ? 0 : 1;
  me[sd] = me[direction] == 180 ? -1 : 1;
  if (me[crouching]) me[sprite_index] = spr_character_crouch;
  if (me[possessed]) {
    PossessedSprite(me);
    return;
  }
  if (all_whole({me[inair]}) && !all_whole({me[knock]})) {
    me[crouching] = 0;
    me[sitting] = 0;
    me[sprite_index] = me[mounted] ? MountSprite(me, "_jump") : Value(spr_character_air);
  }
  if (all_whole({me[knock]})) KnockSprite(me);
}

}  // namespace game
