// Attack sprites are found by name: the weapon's "<weapon>_attack", or a
// skin's "spr_<weapon word>_<skin word>_attack", a word being a "_"-field.
#include "combat/attacks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "items/item_kinds.h"
#include "items/items.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

GAME_VARS(equipped_weapon, equipped_weaponskin, realaspeed, movement_pressed, character, sd, buff, carray, sprite,
          wep_base, wep_fuse, wep_fuseid, particles, dart, s_dart_cd, trihard_level);

namespace {

Value SpriteNamed(const Value& name) { return asset_get_index(name); }
bool SpriteExists(const Value& name) { return sprite_exists(asset_get_index(name)).Bool(); }

// Field `n` of a sprite name cut at "_" (a missing field adds nothing).
Value Word(const Value& name, int n) { return string(get_word(name, n, kUnderscore)); }

// The animation starts from its first frame at the player's attack speed
// plus the weapon's.
void StartAnimation(const Value& weapon) {
  const auto player = of(obj_player);
  player[image_speed] = player[realaspeed] + get_attackspeed(weapon, "self");
  player[movement_pressed] = 0;
  player[image_index] = 0;
}

// DO_ATTACK: who, with what, where, facing, from which combo slot (0 for
// none); the combo form adds the fuse id.
void WriteAttack(Outgoing& message, const Value& weapon, const Value& slot) {
  const auto player = of(obj_player);
  message.str(player[character]).str(weapon).u32(player[x]).u16(player[y]).s8(player[sd]).u8(slot);
}

}  // namespace

GAME_SCRIPT(do_attack) {
  const auto player = of(obj_player);
  // Nothing in the world may hold a hitbox yet: then there is none to turn.
  if (instance_exists(obj_attack)) of(obj_attack)[image_xscale] = me[direction] == 0 ? 1 : -1;
  const Value skin = player[equipped_weaponskin];
  const Value plain = player[equipped_weapon] + "_attack";
  if (skin == "no_skin") {
    if (SpriteExists(plain)) player[sprite_index] = SpriteNamed(plain);
  } else {
    const Value weapon = Word(me[equipped_weapon], 2);
    const Value skinned = "spr_" + weapon + "_" + Word(me[equipped_weaponskin], 3) + "_attack";
    player[sprite_index] = SpriteExists(skinned) ? SpriteNamed(skinned) : SpriteNamed(plain);
  }
  StartAnimation(player[equipped_weapon]);
  Outgoing message(to_server::DO_ATTACK);
  WriteAttack(message, player[equipped_weapon], 0);
  me[buff] = message.buffer();
  message.send();
  return 0;
}

// The attack of a possessed monster: the report alone, as do_attack sends
// it for the same weapon, place and facing. Nothing of the player changes,
// and its buffer is the script's own.
GAME_SCRIPT(do_possessed_attack) {
  Outgoing message(to_server::DO_ATTACK);
  WriteAttack(message, of(obj_player)[equipped_weapon], 0);
  message.send();
  return 0;
}

GAME_SCRIPT(do_attack_combo) {
  const auto player = of(obj_player);
  const Value slot = args[0];
  const Value bar = of(obj_combo)[carray];
  if (!bar.IsArray()) return 0;
  const Value holder = bar[slot.Int()];
  if (!is_instance(holder)) return 0;
  const Value weapon = of(holder)[sprite];
  if (weapon_fused(weapon)) {
    me[wep_base] = "spr_" + Word(weapon, 2);
    me[wep_fuse] = weapon;
    me[wep_fuseid] = get_word(weapon, 3, kUnderscore);
  } else {
    me[wep_base] = weapon;
    me[wep_fuse] = weapon;
    me[wep_fuseid] = "0";
  }
  const Value skin = player[equipped_weaponskin];
  const Value plain = me[wep_base] + "_attack";
  const bool particles_off = !global[particles];
  if (skin == "no_skin") {
    if (SpriteExists(plain)) player[sprite_index] = SpriteNamed(plain);
  } else if ((skin == "spr_weaponskin_iticipf_icon" || skin == "spr_weaponskin_iticipi_icon") && particles_off) {
    player[sprite_index] = SpriteNamed(plain);
  } else {
    // The petal family shares one set of animations.
    const Value skin_word = skin.IsString() && string_count("weaponskin_iticip", skin) > 0
                                ? Value("iticipf")
                                : Word(me[equipped_weaponskin], 3);
    const Value skinned = "spr_" + Word(weapon, 2) + "_" + skin_word + "_attack";
    player[sprite_index] = SpriteExists(skinned) ? SpriteNamed(skinned) : SpriteNamed(plain);
  }
  StartAnimation(me[wep_fuse]);
  Outgoing message(to_server::DO_ATTACK);
  WriteAttack(message, me[wep_base], slot);
  message.str(me[wep_fuseid]);
  me[buff] = message.buffer();
  message.send();
  return 0;
}

GAME_SCRIPT(get_dart_cd) {
  const auto player = of(obj_player);
  const Value factor = of(obj_client)[s_dart_cd];
  Value cd = (300 - player[dart] * 8) * factor;
  if (player[dart] == 30) cd = factor * 30;
  // Every full ten trihard levels take a tenth off; once the cooldown is at
  // the floor of 5 more levels change nothing, so a huge level ends at once.
  const double level = whole(player[trihard_level]);
  const int64_t tens = std::isfinite(level) ? static_cast<int64_t>(std::clamp(level, -1e18, 1e18)) / 10 : 0;
  for (int64_t i = 0; i < tens && cd > 5; ++i) cd = cd * 0.9;
  return max(5, cd);
}

}  // namespace game
