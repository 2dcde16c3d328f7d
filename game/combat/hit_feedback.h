// What the client shows of a hit, shared by the handlers of hits and
// deaths: the knock-back a message's text gives a player, the gamepad's
// shake and the hit sound.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// A knock-back text is "0" (none), "g" (a stagger, PvP only) or two numbers
// joined by ":": the horizontal amount, added to the player's `kxamt`, and
// the upward push, taken from its `vspd`.
void PushByKnockText(const Value& player, const Value& knockText);

// A knock-back that also ends the local player's emote, attack and dash.
void KnockLocalPlayer(const Value& knockText);
// A knock-back that also ends a remote player's poses and dash.
void KnockRemotePlayer(const Value& player, const Value& knockText);

// While the player wants it (the client's `gamepad_vibration`), both motors
// of the gamepad shake at 0.75 until the client's alarm 7 stops them.
void ShakeGamepad(Me client, int steps);

// The hit sound `hit1` on an emitter, while sounds are on.
void PlayHitSound(const Value& emitter);

}  // namespace game
