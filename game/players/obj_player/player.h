// The local player's parts, each in the file of its concern, called by the
// step events in the order the frame runs them: the keys that move the
// character (movement_keys.cpp), its body (body.cpp), the counters and
// limits (upkeep.cpp), the points it can use (interactions.cpp), the zone it
// stands in (zones.cpp), the shots of its weapons (weapon_shots.cpp), and the
// walking it takes up again from held keys (resume.cpp).
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// ---------------------------------------------------------------------------
// Start values and effects (create.cpp)

// The variables of the start-value table (players/data/local_player_start.h),
// made by the game's start-up.
void BuildLocalPlayerStart();

// The effect groups the player is made with, and their release when it
// goes.
void BuildLocalEffectGroups(Me me);
void FreeLocalEffectGroups(Me me);

// ---------------------------------------------------------------------------
// Keys (resume.cpp)

// A key held on the keyboard, or its button on the pad of the global
// `gamepad`.
bool HeldKey(double key, double button);
// A key pressed this frame, on the keyboard or the pad.
bool PressedKey(double key, double button);

// Where the character takes up the held walking keys again, each with its
// own small differences in what it asks and how it turns.
enum class ResumeAfter {
  kDash,          // user event 0: keyboard or pad; turns `sd`; crouches only unmounted
  kAttack,        // animation end: keyboard or pad; turns the scale, reports the side
  kKnockLanding,  // the landing of a knock-back: keyboard only; turns the scale
  kAbility        // the end of an ability's blast: keyboard only; as an attack
};
// Puts the character back into the walk, crouch or stand that the held keys
// ask for, reporting the key to the server as a fresh press.
void ResumeFromHeldKeys(Me me, ResumeAfter after);
// The same at the end of an attack: the kick gives the fists back, and a
// possessed player takes up only the sides, else stands in the monster's
// own pose.
void ResumeAfterAttack(Me me);

// ---------------------------------------------------------------------------
// The step's movement keys (movement_keys.cpp), in their order

// Starting to move again ends arena spectating: the view follows the
// character.
void EndArenaView(Me me);
// The two movement-impairing states (`dot_mnv` "t" and "i"), which block
// every movement key and most of what the player can use.
bool Impaired(Me me);
void WalkingKeys(Me me);
void CrouchKeys(Me me);
void JumpKey(Me me);
void DoubleJumpKey(Me me);
void GroundPoundKey(Me me);
void SitKey(Me me);
void StopWhenWalkingKeysUp(Me me);
void MountKey(Me me);

// ---------------------------------------------------------------------------
// The body (body.cpp)

// The walking or standing state, the body sprite and the knock-back facing.
void BodyState(Me me);

// ---------------------------------------------------------------------------
// Upkeep (upkeep.cpp), in the step's order

void TimersAndLimits(Me me);
void PvpKey(Me me);
void AbilityCountdowns(Me me);
void WeaponEquipCountdown(Me me);
void GravityTunables(Me me);
void ShopCountdown(Me me);
void ComboCountdownsWeaponAndDepth(Me me);
void ScreenCountdown(Me me);
void BodyScale(Me me);
void DashTrail(Me me);

// ---------------------------------------------------------------------------
// Interactions (interactions.cpp): the hints and CTRL actions of nearby
// points, then the doorbells.

void NearbyPoints(Me me);
void Doorbells(Me me);

// ---------------------------------------------------------------------------
// Zone ambience (zones.cpp)

// The zone of an x position: "grassland" ... "beach", or "unknown".
Value ZoneAt(const Value& at_x);
void ZoneAmbience(Me me);

// ---------------------------------------------------------------------------
// Weapon shots (weapon_shots.cpp)

void WeaponShot(Me me);

}  // namespace game
