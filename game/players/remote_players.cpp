#include "players/remote_players.h"

#include "chat/name_lists.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(character, clients, hat, fused_hat_style);

bool NamesLocalPlayer(const Value& name, LetterCase letterCase) {
  const Value local = of(obj_player)[character];
  if (!local.IsString() || !name.IsString()) return false;
  return letterCase == LetterCase::Exact ? name == local : string_lower(name) == string_lower(local);
}

bool LocalPlayerHere(const char* message) {
  if (instance_exists(obj_player)) return true;
  show_debug_message(Value(message) + " dropped: no local player");
  return false;
}

Value NamedPlayer(Me me, const Value& name, LetterCase letterCase, const Var& found) {
  if (NamesLocalPlayer(name, letterCase)) return obj_player;
  me[found] = get_instance_from_character(name);
  return me[found] == "--" ? Value() : Value(me[found]);
}

Value OtherPlayer(Me me, const Value& name, LetterCase letterCase, const Var& found) {
  return NamesLocalPlayer(name, letterCase) ? Value() : NamedPlayer(me, name, letterCase, found);
}

Value MappedRemotePlayer(Me me, const Value& name) {
  if (!ds_map_exists(me[clients], name)) return Value();
  const Value player = ds_map_find_value(me[clients], name);
  if (!is_real(player) || !instance_exists(player)) return Value();
  return player;
}

namespace {
constexpr int kMostReplayLevel = 9999;
}  // namespace

Value ReplayLevel(const Value& received) {
  if (!(received > kMostReplayLevel)) return received;
  show_debug_message("Replay level " + string(received) + " clamped to " + string(kMostReplayLevel));
  return kMostReplayLevel;
}

void WearHat(const Value& player, const Value& worn) {
  of(player)[hat] = worn;
  of(player)[fused_hat_style] = string_copy(worn, 5, 5) == "fused" ? get_word(worn, 4, kUnderscore) : Value("");
}

}  // namespace game
