// Balloons are tied by the client itself (the local player's, then reported)
// or on the server's word (other players', monsters', the merchant's); the
// server also says when they float away or pop. Each balloon hangs on a
// rope from an anchor that follows its owner; both are physics bodies bound
// with the owner's fixture, so the balloons of one owner share its group.
#include "balloons/balloons.h"

#include <span>

#include "balloons/data/balloons.h"
#include "shops/data/merchants.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(bic, balx, baly, balm, ba, manyminifix, owner, merchant, balloons, balfix, name, character, anchor, type,
          color, sprite, stand, removeds, pop, life, sent, status, cage);
GAME_VAR_AS(float_, "float");  // a word C++ keeps for itself

namespace {

// Which names the sprite table knows: the many-mini toy knows fewer.
enum class SpriteTable { Attachment, Manymini };

Value Lookup(std::span<const BalloonByName> rows, const Value& key) {
  for (const BalloonByName& row : rows) {
    if (key == row.name) return row.sprite;
  }
  return "";
}

// The in-world sprite name of a balloon item; the empty text for a name no
// rule knows (its balloon then draws nothing).
Value BalloonSprite(const Value& item, const Value& kind, const Value& colour, const Value& third, SpriteTable table) {
  if (string_count("Birthday", item) > 0) {
    const std::span<const BalloonByName> rows(kBirthdayBalloons);
    return Lookup(table == SpriteTable::Manymini ? rows.first(kManyminiBirthdayBalloons) : rows, item);
  }
  const Value clear = third == kClearWord ? "_clear" : "";
  for (const BalloonKind& plain : kPlainBalloonKinds) {
    if (kind == plain.word) return Value(plain.prefix) + colour + clear;
  }
  if (kind == "[Event]") {
    for (const BalloonKind& event : kEventBalloonKinds) {
      if (third == event.word) return Value(event.prefix) + colour;
    }
    return table == SpriteTable::Attachment ? Lookup(kOtherEventBalloons, item) : Value("");
  }
  if (kind == "[Special]") return Lookup(kSpecialBalloons, third);
  return "";
}

bool IsLocalPlayers(const Value& holder) { return of(holder)[character] == of(obj_player)[character]; }

// Ties one balloon to `holder` and returns it; undefined when the holder
// does not exist. The many-mini toy's balloon hangs on its rope alone.
Value TieBalloon(Me me, const Value& item, const Value& holder, SpriteTable table) {
  if (!is_instance(holder)) return Value();
  const auto tiedTo = of(holder);
  const Value colour = string_lower(get_word(item, 2, kSpace));
  const Value kind = get_word(item, 1, kSpace);
  me[bic] = get_word(item, 3, kSpace);
  const Value spriteName = BalloonSprite(item, kind, colour, me[bic], table);

  const bool byMerchant = tiedTo[name] == kBalloonMerchant.name;
  me[balx] = byMerchant ? tiedTo[x] + kMerchantTieRight : tiedTo[x];
  me[baly] = byMerchant ? tiedTo[y] - kMerchantTieAbove : tiedTo[y] - kTieAbove;
  me[balm] = byMerchant ? 1 : 0;
  me[ba] = instance_create(me[balx], me[baly], obj_balloon_anchor);
  of(me[ba])[owner] = holder;
  of(me[ba])[merchant] = me[balm];

  const Value balloon = instance_create(me[balx], me[baly] - kBalloonStartAbove,
                                        kind == kSmallBalloonKind ? obj_balloon_small : obj_balloon);
  ds_map_add(tiedTo[balloons], balloon, balloon);
  const auto tied = of(balloon);
  tied[sprite_index] = asset_get_index(string(spriteName));
  tied[anchor] = me[ba];
  SetEach(tied, {{type, kind}, {color, colour}, {owner, holder}, {name, item}, {sprite, spriteName}});
  tied[stand] = tiedTo[name] == kBalloonStandName ? 1 : 0;

  physics_fixture_bind(tiedTo[balfix], me[ba]);
  physics_fixture_bind(tiedTo[balfix], balloon);
  if (table == SpriteTable::Attachment) {
    physics_joint_friction_create(me[ba], balloon, me[balx], me[baly], kTieFrictionForce, 0, 0);
  }
  physics_joint_rope_create(me[ba], balloon, me[balx], me[baly], me[balx], me[baly] - kBalloonStartAbove,
                            irandom_range(kShortestRope, kLongestRope), 0);
  if (IsLocalPlayers(holder)) Outgoing(to_server::USE_BALLOON).str(item).str(spriteName).send();
  return balloon;
}

}  // namespace

GAME_SCRIPT(use_balloon) {
  TieBalloon(me, args[0], args[1], SpriteTable::Attachment);
  return 0;
}

void TieServerBalloon(const Value& item, const Value& holder) {
  if (!is_instance(holder)) return;
  const Value map = of(holder)[balloons];
  if (map.IsNumber() && ds_exists(map, ds_type_map) &&
      !RoomForOneMore(ds_map_size(map), kMostBalloonsHeld, "Balloon not tied", "balloons its owner holds already"))
    return;
  if (!RoomForOneMore(instance_number(obj_balloon) + instance_number(obj_balloon_small), kMostTiedBalloons,
                      "Balloon not tied", "balloons are in the room already"))
    return;
  use_balloon(item, holder);
}

GAME_SCRIPT(can_use_balloon) {
  const double account = whole(real(global[status]));
  for (const BalloonLimit& limit : kBalloonLimits) {
    if (account != limit.status) continue;
    return ds_map_size(of(args[0])[balloons]) < limit.most ? 1 : 0;
  }
  return 0;
}

GAME_SCRIPT(add_manymini) {
  const Value balloon = TieBalloon(me, args[0], args[1], SpriteTable::Manymini);
  if (balloon.IsUndefined()) return 0;
  const auto tied = of(balloon);
  me[manyminifix] = instance_create(tied[x], tied[y], obj_manymini_fixture);
  of(me[manyminifix])[owner] = balloon;
  const int minis = irandom_range(kFewestMinis, kMostMinis).Int();
  for (int i = 0; i < minis; ++i) of(instance_create(tied[x], tied[y], obj_manymini))[cage] = me[manyminifix];
  return 0;
}

GAME_SCRIPT(release_balloons) {
  const Value holder = args[0];
  // The server may name a player who is not here ("--"): nothing to let go.
  if (!is_instance(holder)) return 0;
  const Value map = of(holder)[balloons];
  if (!map.IsNumber() || !ds_exists(map, ds_type_map)) return 0;
  const int count = ds_map_size(map).Int();
  if (count == 0) return 0;
  const bool single = args[1] == 1;
  const Value mode = args[2];
  const bool local = IsLocalPlayers(holder);
  bool released = false;
  // The walk visits as many entries as there were: releasing changes no
  // entry (the balloons leave the map in their own steps).
  Value key = ds_map_find_first(map);
  for (int i = 0; i < count; ++i) {
    const Value balloon = ds_map_find_value(map, key);
    key = ds_map_find_next(map, key);
    if (!is_instance(balloon)) continue;
    const auto it = of(balloon);
    if (single) {
      if (released || it[sprite] != args[3]) continue;
      if (mode == "f") {
        // The local player's own balloon floats only once reported.
        if (it[float_] != 0 || (local && it[sent] != 1)) continue;
        it[float_] = 1;
      } else if (mode == "p") {
        it[pop] = 1;
      } else {
        continue;
      }
      released = true;
    } else if (mode == "f") {
      it[float_] = 1;
    } else if (mode == "p") {
      it[pop] = 1;
    }
    if (is_instance(it[anchor])) instance_destroy(it[anchor]);
    it[removeds] = 1;
  }
  return 0;
}

GAME_SCRIPT(send_balloon_timeout) {
  Outgoing(to_server::SEND_BALLOON_TIMEOUT).str(args[0]).send();
  return 0;
}

// ---------------------------------------------------------------------------
// What the balloon objects share

bool HasBody(Me me) { return !is_undefined(me[phy_position_x]).Bool(); }

void LetGoOnRoomChange(Me me) {
  if (me[pop]) return;
  me[float_] = 1;
  me[removeds] = 1;
  CutAnchor(me);
}

void LeanTowardsOwner(Me me) {
  if (!is_instance(me[owner])) return;  // a floating balloon whose owner left keeps its angle
  if (!HasBody(me)) return;
  const auto holder = of(me[owner]);
  const float towards = float(point_direction(me[x], me[y], holder[x], holder[y]).Real());
  me[phy_rotation] = double((90.0f - towards) + 180.0f);
}

void ReportTimeOut(Me me) {
  if (!IsLocalPlayers(me[owner])) return;
  if (!(me[life] > kBalloonReportAfter) || me[stand] || me[float_] || me[sent]) return;
  me[sent] = 1;
  send_balloon_timeout(me[sprite]);
}

void LeaveOwner(Me me) {
  if (!is_instance(me[owner])) return;
  const Value map = of(me[owner])[balloons];
  if (map.IsNumber() && ds_exists(map, ds_type_map)) ds_map_delete(map, me[id]);
}

void CutAnchor(Me me) {
  if (is_instance(me[anchor])) instance_destroy(me[anchor]);
}

bool GoneWithOwner(Me me) {
  // Let go already, a balloon ends by its own count; tied to nobody, it goes
  // now, and its anchor, joints and fixtures with it.
  if (is_instance(me[owner]) || me[float_] || me[pop]) return false;
  CutAnchor(me);
  instance_destroy();
  return true;
}

}  // namespace game
