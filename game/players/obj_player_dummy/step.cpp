// Each frame the server's reported state becomes what the player sees: the
// remote player's timers and flags, its facing, pose and sprite, its drawing
// depth, the particles of its weapon, its cosmetics (hits, hat, mount,
// trail, seat, emotes) and its dash. The step never moves the player (the
// end step does).
#include "balloons/balloons.h"
#include "cosmetics/emotes.h"
#include "effects/cosmetic_effects.h"
#include "monsters/monsters.h"
#include "players/data/sit_poses.h"
#include "players/obj_player_dummy/remote_player.h"
#include "players/player_labels.h"
#include "players/player_motion.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"
#include "weapons/weapon_particles.h"

namespace game {

GAME_VARS(gg_stage, gg_timer, showtags, kicked, remove, abeffect, trihard_getroman, trihard_roman, trihard_level,
          status, __dit_range, __dit_hide, abilitytype, bigh_timer, bigh_frame, potion_used, potion_used_timer, sd,
          gothit, gothittimer, crouching, sitting, ability_start, abilityblast);
GAME_VARS(attacking, emoting, dance, hspd, vspd, possessed, possessed_by, mounted, mount, waving, sit, emote, knock, kd,
          just_dry, darting, particles);

namespace {

// ---------------------------------------------------------------------------
// Timers and flags

void CountTimers(Me me) {
  CountStagedMove(me);
  HoverNameTag(me);

  // A kicked player goes at once, with its ability visual; its balloons
  // float away.
  if (me[kicked]) {
    release_balloons(me[id], 0, "f", "all");
    me[remove] = 1;
  }
  if (me[remove]) {
    of(me[abeffect])[remove] = 1;
    instance_destroy();  // at the end of the step pass: the rest of this step still runs
  }

  if (me[trihard_getroman]) {
    me[trihard_roman] = to_roman(me[trihard_level]);
    me[trihard_getroman] = 0;
  }

  // Far players are hidden, unless the client shows everyone (status 95 up).
  me[__dit_hide] = of(obj_client)[status] < 95 && distance_to_object(obj_player) > of(obj_client)[__dit_range] ? 1 : 0;

  TurnBigHandFrame(me);

  if (all_whole({me[potion_used]}) && me[potion_used_timer] > 0) {
    me[potion_used_timer] -= 1;
  } else if (all_whole({me[potion_used]}) && me[potion_used_timer] <= 0) {
    me[potion_used] = 0;
  }
}

void CountHitMarker(Me me) {
  me[sd] = me[image_xscale];
  if (me[gothit]) me[gothittimer] -= 1;
  if (me[gothittimer] == 0) me[gothit] = 0;
}

// ---------------------------------------------------------------------------
// Facing, pose and sprite

// "spr_mount_<name>_icon" -> the mount's pose sprite "spr_mount_<name><pose>".
Value MountSprite(Me me, const char* pose) {
  return asset_get_index(join("", {"spr_mount_", get_word(me[mount], 3, kUnderscore), pose}));
}

const SitPose& SitPoseOf(const Value& icon) {
  if (icon.IsString()) {
    for (const SitPose& pose : kSitPoses)
      if (icon == pose.icon) return pose;
  }
  return kPlainSitPose;
}

double MountIdleSpeed(const Value& icon) {
  if (icon == "spr_mount_bligrider_icon" || icon == "spr_mount_shoppingcart_icon") return 0.5;
  if (icon == "spr_mount_witchsbroom_icon" || icon == "spr_mount_brokenwitchsbroom_icon") return 0.3;
  return 0.02;
}

void StandingPose(Me me) {
  const bool on_foot = !me[mounted];
  if (all_whole({me[crouching]}) && on_foot) {
    me[sprite_index] = spr_character_crouch;
  } else if (all_whole({me[sitting]}) && on_foot) {
    const SitPose& pose = SitPoseOf(me[sit]);
    me[sprite_index] = pose.sprite;
    me[image_speed] = pose.speed;
  } else if (all_whole({me[emoting]}) && on_foot) {
    me[image_speed] = real(get_emote_info(me[emote], "speed"));
    me[sprite_index] = asset_get_index(me[emote]);
  } else if (me[ability_start]) {
    me[sprite_index] = spr_ability_stick;
  } else if (!me[possessed] && me[mounted]) {
    me[sprite_index] = MountSprite(me, "_idle");
    me[image_speed] = MountIdleSpeed(me[mount]);
  } else if (!me[possessed]) {
    me[sprite_index] = spr_character_idle;
  } else {
    me[sprite_index] = asset_get_index(me[possessed_by]);
  }
}

void ChoosePose(Me me) {
  if (me[attacking]) {
    // The attack's sprite came with the server's message: only face the way it goes.
    me[image_xscale] = me[direction] == 0 ? 1 : -1;
    me[crouching] = 0;
    me[emoting] = 0;
    me[dance] = 0;
    return;
  }
  if (me[hspd] != 0) me[sitting] = 0;
  const Value facing = sign(me[hspd]);
  if (facing == -1) {
    me[direction] = 180;
    me[sd] = -1;
  } else if (facing == 1) {
    me[direction] = 0;
    me[sd] = 1;
  }

  if (me[vspd] != 0) {
    if (!me[possessed]) {
      me[sprite_index] = me[mounted] ? MountSprite(me, "_jump") : Value(spr_character_air);
      SetEach(me, {{crouching, 0}, {sitting, 0}, {emoting, 0}, {waving, 0}});
    } else if (const Value jump = asset_get_index(join("", {me[possessed_by], "_jump"})); sprite_exists(jump)) {
      me[sprite_index] = jump;
    }
  } else if (me[hspd] != 0) {
    if (!me[possessed]) {
      me[sprite_index] = me[mounted] ? MountSprite(me, "_run") : Value(spr_character_run);
      me[image_speed] = 0.5;
    } else {
      const Value walk = asset_get_index(join("", {me[possessed_by], "_walk"}));
      if (sprite_exists(walk)) me[sprite_index] = walk;
      // The monster's walk plays at its own pace, whatever sprite shows.
      me[image_speed] = real(get_monster_info(me[possessed_by], "speed")) / 6;
    }
    SetEach(me, {{emoting, 0}, {dance, 0}, {waving, 0}, {crouching, 0}});
  } else {
    StandingPose(me);
  }
}

// A knock-back ends every pose: the player is thrown forward or back.
void KnockBackPose(Me me) {
  if (!all_whole({me[knock]}) || me[possessed]) return;
  SetEach(me, {{sitting, 0}, {crouching, 0}, {emoting, 0}, {dance, 0}, {waving, 0}});
  const Value thrown = sign(me[kd]);
  if (thrown == me[sd] && (me[sd] == 1 || me[sd] == -1)) me[sprite_index] = spr_character_knockforward;
  if (thrown == -me[sd] && (me[sd] == 1 || me[sd] == -1)) me[sprite_index] = spr_character_knockback;
}

void TidyPose(Me me) {
  if (me[crouching]) me[sitting] = 0;
  // The ability's blast goes off at frame 5 of the stick pose.
  if (all_whole({me[ability_start]}) && me[sprite_index] == spr_ability_stick && floor(me[image_index]) == 5 &&
      !me[abilityblast])
    me[abilityblast] = 1;
}

// ---------------------------------------------------------------------------
// Movement status and depth

void GravityAndDepth(Me me) {
  if (SetFallGravity(me)) me[just_dry] = 0;
  // Lower on the screen is drawn in front.
  me[depth] = -me[bbox_bottom];
}

// ---------------------------------------------------------------------------
// The dash's streak

void DartTrail(Me me) {
  if (all_whole({me[darting]}) && all_whole({global[particles]}) && !me[__dit_hide]) DashStreak(me);
}

}  // namespace

GAME_EVENT(obj_player_dummy, Step, 0) {
  CountTimers(me);
  ChoosePose(me);
  CountHitMarker(me);
  KnockBackPose(me);
  TidyPose(me);
  HeadphoneNotes(me, Wearer::kRemotePlayer);
  GravityAndDepth(me);
  LaunchProjectile(me);
  StarryOnyxSparks(me, Wearer::kRemotePlayer);
  PetalWeaponSkin(me, Wearer::kRemotePlayer);
  CarriedEffects(me, Wearer::kRemotePlayer);
  RainCloudRearm(me);
  WeaponPointEffects(me, Wearer::kRemotePlayer);
  DartTrail(me);
}

}  // namespace game
