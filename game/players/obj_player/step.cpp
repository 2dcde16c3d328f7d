// The local player's step: the keys of the frame turned into speeds, poses
// and reports, then the per-frame upkeep, in one fixed order in which a
// later section sees what an earlier one set. The end step moves the
// character by what this leaves.
#include "effects/cosmetic_effects.h"
#include "players/obj_player/player.h"
#include "players/player_labels.h"
#include "players/player_motion.h"
#include "systems/game_code.h"
#include "weapons/weapon_particles.h"

namespace game {

GAME_EVENT(obj_player, Step, 0) {
  HoverNameTag(me);
  CountStagedMove(me);
  WalkingKeys(me);
  CrouchKeys(me);
  JumpKey(me);
  DoubleJumpKey(me);
  GroundPoundKey(me);
  SitKey(me);
  StopWhenWalkingKeysUp(me);
  MountKey(me);
  BodyState(me);
  TimersAndLimits(me);
  PvpKey(me);
  NearbyPoints(me);
  Doorbells(me);
  AbilityCountdowns(me);
  ZoneAmbience(me);
  HeadphoneNotes(me, Wearer::kLocalPlayer);
  WeaponEquipCountdown(me);
  GravityTunables(me);
  ShopCountdown(me);
  WeaponShot(me);
  ComboCountdownsWeaponAndDepth(me);
  StarryOnyxSparks(me, Wearer::kLocalPlayer);
  PetalWeaponSkin(me, Wearer::kLocalPlayer);
  CarriedEffects(me, Wearer::kLocalPlayer);
  ScreenCountdown(me);
  RainCloudRearm(me);
  BodyScale(me);
  WeaponPointEffects(me, Wearer::kLocalPlayer);
  DashTrail(me);
}

}  // namespace game
