// A projectile weapon fires its missile at one frame of the attack
// animation, once per attack. The weapon's "extras" letters say which: "p"
// once marks a projectile weapon, and the first kind letter present exactly
// once picks the missile.
#include <string_view>

#include "combat/missiles.h"
#include "items/items.h"
#include "players/obj_player/player.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(attacking, shot, possessed, cwep, weapon, wex, oad, ax, ay, ohs, oia, equipped_weaponskin, type, skin, hspd,
          vspd, realgrav, init, sd, numcanhit, owner);

namespace {

enum class Look { kArrow, kCannon, kStone, kPlain, kSpiritForce, kNoark, kPie };

struct Missile {
  const char* letter;
  const char* type;
  int frame;           // the attack frame that fires
  double dx, dy;       // from the player: ahead by dx, up by dy
  double speed, rise;  // ahead, and vspd
  int sprite;          // the default sprite
  Look look;
  bool flies = false;  // sets realgrav, init and sd
  double gravity = 0;
};

constexpr Missile kMissiles[] = {
    {"a", "arrow", 4, 14, 52, 12, -10, spr_arrow1, Look::kArrow},
    {"c", "cannon", 10, 46, 43, 30, -10, spr_cannonball1, Look::kCannon},
    {"s", "stone", 3, 5, 5, 3, -10, spr_hstone1, Look::kStone},
    {"f", "firework", 4, 31, 47, 33, -5, spr_candle1, Look::kPlain, true, 0.05},
    {"h", "spiritforce", 4, 10, 0, 5, 0, spr_force1, Look::kSpiritForce, true, 0},
    {"l", "snowball", 3, 35, 45, 18, 0, spr_snowball1, Look::kPlain, true, 0},
    {"m", "noark", 10, 35, 45, 15, 0, spr_noark, Look::kNoark, true, 0},
    {"z", "gravityglitch", 3, 35, 45, 9, 0, spr_gravityglitch1, Look::kPlain, true, 0},
    {"^", "pie", 3, 15, 45, 10, -3, spr_pieforyou1, Look::kPie},
};

// Two petal skins tag the missile so that it burns or freezes.
void SkinTags(Me me, const Value& missile) {
  if (me[equipped_weaponskin] == "spr_weaponskin_iticipf_icon") of(missile)[skin] = "iticipf";
  if (me[equipped_weaponskin] == "spr_weaponskin_iticipi_icon") of(missile)[skin] = "iticipi";
}

// The skin's version of a sprite ("spr_arrow1_" + skin word), else `plain`.
Value SkinnedSprite(Me me, const char* prefix, int plain) {
  const Value named = asset_get_index(prefix + string(get_word(me[equipped_weaponskin], 3, kUnderscore)));
  return sprite_exists(named) ? named : Value(plain);
}

bool FacingLeft() { return of(obj_player)[direction] == 180; }

void Dress(Me me, const Missile& kind, const Value& missile, const Value& noark_angle) {
  const bool skinned = !(me[equipped_weaponskin] == "no_skin");
  switch (kind.look) {
    case Look::kArrow:
      if (skinned) SkinTags(me, missile);
      of(missile)[sprite_index] = skinned ? SkinnedSprite(me, "spr_arrow1_", spr_arrow1) : Value(spr_arrow1);
      break;
    case Look::kStone:
      of(missile)[image_xscale] = FacingLeft() ? -1 : 1;
      if (skinned) SkinTags(me, missile);
      of(missile)[sprite_index] = skinned ? SkinnedSprite(me, "spr_hstone1_", spr_hstone1) : Value(spr_hstone1);
      break;
    case Look::kNoark: {
      // A skin's noark is drawn at a tenth of its size.
      const Value named =
          skinned ? asset_get_index("spr_noark_10x_" + string(get_word(me[equipped_weaponskin], 3, kUnderscore)))
                  : Value(-1);
      if (skinned && sprite_exists(named)) {
        of(missile)[sprite_index] = named;
        of(missile)[image_xscale] = me[oad] * 0.1;
        of(missile)[image_yscale] = 0.1;
      } else {
        of(missile)[sprite_index] = spr_noark;
        of(missile)[image_xscale] = me[oad];
        of(missile)[image_yscale] = 1;
      }
      of(missile)[image_angle] = noark_angle;
      break;
    }
    case Look::kPie:
      of(missile)[image_xscale] = FacingLeft() ? -1 : 1;
      of(missile)[sprite_index] = spr_pieforyou1;
      break;
    case Look::kSpiritForce:
      of(missile)[sprite_index] = spr_force1;
      of(missile)[numcanhit] = real(get_item_info(me[weapon], "targets"));
      break;
    case Look::kCannon:
    case Look::kPlain: of(missile)[sprite_index] = kind.sprite; break;
  }
}

void Fire(Me me, const Missile& kind) {
  const auto player = of(obj_player);
  me[oad] = player[sd];
  const int side = me[oad] == 1 ? 1 : -1;
  me[ax] = player[x] + kind.dx * side;
  me[ohs] = kind.speed * side;
  me[ay] = player[y] - kind.dy;
  if (kind.look == Look::kArrow) me[oia] = side == 1 ? 40 : 140;
  const Value noark_angle = side == 1 ? -30 : 30;
  const Value missile = instance_create(me[ax], me[ay], obj_projectile);
  of(missile)[type] = kind.type;
  of(missile)[direction] = player[direction];
  Dress(me, kind, missile, noark_angle);
  of(missile)[hspd] = me[ohs];
  of(missile)[vspd] = kind.rise;
  if (kind.look == Look::kArrow) of(missile)[image_angle] = me[oia];
  me[shot] = 1;
  if (kind.flies) {
    of(missile)[realgrav] = kind.gravity;
    of(missile)[init] = 1;
    of(missile)[sd] = me[oad];
  }
  of(missile)[owner] = me[id];
  if (kind.look == Look::kCannon) SkinTags(me, missile);
}

}  // namespace

void WeaponShot(Me me) {
  if (!me[attacking] || me[shot] || of(obj_player)[possessed]) return;
  me[wex] = get_item_info(of(obj_player)[cwep], "extras");
  const Missile* kind = PickedMissile(me[wex], kMissiles);
  if (kind != nullptr && floor(me[image_index]) == kind->frame && RoomToFire(me)) Fire(me, *kind);
}

}  // namespace game
