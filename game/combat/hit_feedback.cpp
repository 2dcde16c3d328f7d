#include "combat/hit_feedback.h"

#include "effects/sailor_splash.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(kxamt, vspd, knock, emoting, attacking, darting, sitting, crouching, waving, gamepad_vibration, gamepad,
          sounds, sailor_effect);

void PushByKnockText(const Value& player, const Value& knockText) {
  const auto p = of(player);
  p[kxamt] += real(get_word(knockText, 1, kColon));
  p[vspd] -= real(get_word(knockText, 2, kColon));
}

void KnockLocalPlayer(const Value& knockText) {
  PushByKnockText(obj_player, knockText);
  const auto p = of(obj_player);
  p[knock] = 1;
  p[emoting] = 0;
  p[attacking] = 0;
  p[darting] = 0;
  // Unless it runs already, a fused sailor hat's splash starts here.
  if (!p[sailor_effect]) do_sailor_splash(p[x], p[y]);
}

void KnockRemotePlayer(const Value& player, const Value& knockText) {
  PushByKnockText(player, knockText);
  const auto p = of(player);
  p[knock] = 1;
  p[emoting] = 0;
  p[sitting] = 0;
  p[crouching] = 0;
  p[waving] = 0;
  p[darting] = 0;
  if (!p[sailor_effect]) do_sailor_splash_dummy(player);
}

void ShakeGamepad(Me client, int steps) {
  if (!client[gamepad_vibration]) return;
  gamepad_set_vibration(global[gamepad], 0.75, 0.75);
  client[alarm][7] = steps;
}

void PlayHitSound(const Value& emitter) {
  if (global[sounds]) audio_play_sound_on(emitter, hit1, false, 10);
}

}  // namespace game
