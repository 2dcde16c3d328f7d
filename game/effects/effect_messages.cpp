// Effects that last, and the damage numbers that come with them. An effect
// is one letter: "u", "o", "d" and "f" are the damage kinds (held in
// `dot_dmg`), "!" the second kind (`dot_na`), "z" a hold that stops the
// target, every other letter a movement effect (`dot_mnv`). The local player
// is named ignoring letter case; remote players only by the exact name, and
// every one of that name takes the effect.
#include "client/server_messages.h"
#include "combat/damage.h"
#include "monsters/monsters.h"
#include "players/remote_players.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(character, dot_dmg, dot_na, dot_mnv, gg_stage, gg_timer, hspd, attacking, darting, mounted, sitting, emoting,
          ability_start, movement_pressed, base_hspd, soaked_value, target, chasing, gothit, gothittimer, hit, hittime,
          mid);
GAME_VARS(dotwho, dotwhat, dothow, dotextra, dotpom, dwho, dtyp, damt);
GAME_VAR_AS(zdoti, "_zdoti");

namespace {

bool IsDamageKind(const Value& letter) { return letter == "u" || letter == "o" || letter == "d" || letter == "f"; }

// The slot an effect letter is held in while it lasts (the hold "z" has
// none when it starts; when it ends it is a movement effect like any
// other letter).
const Var& EffectSlot(const Value& letter) {
  if (IsDamageKind(letter)) return dot_dmg;
  if (letter == "!") return dot_na;
  return dot_mnv;
}

// How the two kinds of player take an effect: the local player also keeps
// its speed before a soak and lets go of its movement keys.
enum class Side { Local, Remote };

void EndEffect(const Value& player, Side side, const Value& letter) {
  const auto p = of(player);
  p[EffectSlot(letter)] = 0;
  if (letter == "i") {
    p[hspd] = 0;
    p[side == Side::Local ? movement_pressed : darting] = 0;
  }
}

void StartEffect(const Value& player, Side side, const Value& letter, const Value& extra) {
  const auto p = of(player);
  if (IsDamageKind(letter) || letter == "!") {
    p[EffectSlot(letter)] = letter;
  } else if (letter == "z") {
    // clang-format off
    SetEach(p, {{gg_stage, 1}, {gg_timer, 90}, {hspd, 0}, {attacking, 0}, {darting, 0}, {mounted, 0}, {sitting, 0},
                {emoting, 0}, {ability_start, 0}});
    // clang-format on
  } else {
    p[dot_mnv] = letter;
    if (letter == "j") {
      if (side == Side::Local) p[base_hspd] = p[hspd];
      p[soaked_value] = real(extra);
    }
  }
  if (letter == "t") {
    p[attacking] = 0;
    p[hspd] = 0;
    if (side == Side::Local) p[movement_pressed] = 0;
    p[darting] = 0;
  }
  if (letter == "i") {
    p[attacking] = 0;
    p[darting] = 0;
  }
}

// Every remote player whose name is exactly `name`.
template <typename Apply>
void ForRemotePlayersNamed(const Value& name, Apply apply) {
  STEP_CALLER();
  const Me me(self);
  GAME_WITH(obj_player_dummy) {
    if (me[character] == name) apply(Value(me[id]));
  }
}

// The damage number's style for a monster's damage kind (1 to 4), else "x".
Value MonsterDamageStyle(const Value& kind) {
  static const char* const kStyles[] = {"u", "o", "d", "f"};
  const double whole_kind = whole(kind);
  return whole_kind >= 1 && whole_kind <= 4 ? Value(kStyles[int(whole_kind) - 1]) : Value("x");
}

// A monster id holds at least five digits; shorter names are players'.
bool NamesAMonster(const Value& who) { return string_length(string_digits(who)) >= 5; }

// A player's hit flash from damage over time (a remote player's, or the
// local one's), and its number of `amount`.
void FlashPlayer(const Value& player, const Value& amount) {
  const auto p = of(player);
  SetEach(p, {{gothit, 1}, {gothittimer, 10}, {mounted, 0}, {emoting, 0}});
  // Its damage number in the style of its damage kind.
  show_damage(p[x], p[y], p[dot_dmg], amount);
}

}  // namespace

// An effect starts (1) or ends (0) on a player (target kind 1); a monster
// (target kind 2) takes only the hold, whether it starts or ends.
SERVER_MESSAGE(on_dot_effect) {
  me[dotwho] = in.str();
  me[dotwhat] = in.str();
  me[dothow] = in.u8();
  me[dotextra] = in.str();
  me[dotpom] = in.u8();
  const Value letter = me[dotwhat];
  if (me[dotpom] == 1) {
    const bool starts = me[dothow] == 1;
    if (!starts && me[dothow] != 0) return;
    const Value extra = me[dotextra];
    if (NamesLocalPlayer(me[dotwho], LetterCase::Ignored)) {
      if (starts) {
        StartEffect(obj_player, Side::Local, letter, extra);
      } else {
        EndEffect(obj_player, Side::Local, letter);
      }
      return;
    }
    ForRemotePlayersNamed(me[dotwho], [&](const Value& player) {
      if (starts) {
        StartEffect(player, Side::Remote, letter, extra);
      } else {
        EndEffect(player, Side::Remote, letter);
      }
    });
  } else if (me[dotpom] == 2) {
    me[zdoti] = get_monster_instance_from_mid(me[dotwho]);
    if (me[zdoti] == "--" || letter != "z") return;
    const auto m = of(me[zdoti]);
    SetEach(m, {{gg_stage, 1}, {gg_timer, 90}, {hspd, 0}, {attacking, 0}, {target, "no"}, {chasing, 0}});
  }
}

// A player or a monster took damage: the flash and the number. A monster's
// number takes the message's damage kind, a player's the kind of damage
// over time it carries.
SERVER_MESSAGE(on_damage_text) {
  me[dwho] = in.str();
  me[dtyp] = in.u8();
  me[damt] = in.u8();
  if (NamesLocalPlayer(me[dwho], LetterCase::Ignored)) {
    FlashPlayer(obj_player, me[damt]);
    return;
  }
  if (NamesAMonster(me[dwho])) {
    GAME_WITH(obj_monster) {
      if (string(me[mid]) == of(other)[dwho]) {
        me[hit] = 1;
        me[hittime] = 10;
        show_damage(me[x], me[y], MonsterDamageStyle(of(other)[dtyp]), of(other)[damt]);
      }
    }
    return;
  }
  const Value amount = me[damt];
  ForRemotePlayersNamed(me[dwho], [&](const Value& player) { FlashPlayer(player, amount); });
}

}  // namespace game
