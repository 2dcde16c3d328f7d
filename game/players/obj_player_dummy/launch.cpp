// Another player's ranged weapon fires here as its attack plays. As for the
// local player, "p" once in the weapon's "extras" marks a projectile weapon
// and the first kind letter present exactly once picks the missile, which
// leaves at that kind's frame of the attack. A blindfolded player's arrows,
// cannonballs, stones and fireworks are hidden from most.
#include "combat/missiles.h"
#include "items/items.h"
#include "players/obj_player_dummy/remote_player.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(attacking, shot, possessed, weapon, wex, oad, ax, ay, ohs, oia, equipped_weaponskin, hat, status, owner, type,
          skin, hspd, vspd, realgrav, init, sd, numcanhit);

namespace {

constexpr double kSeesTheBlind = 90;

enum class Kind { kArrow, kCannon, kStone, kFirework, kSpiritForce, kSnowball, kNoark, kGlitch, kPie };

struct Missile {
  const char* letter;
  const char* type;
  Kind kind;
  int frame;           // the attack frame that lets go
  double dx, dy;       // from the player: ahead by dx, down by dy
  double speed, rise;  // ahead, and vspd
  int sprite;
};

constexpr Missile kMissiles[] = {
    {"a", "arrow", Kind::kArrow, 4, 14, -52, 12, -10, spr_arrow1},
    {"c", "cannon", Kind::kCannon, 10, 46, -43, 30, -10, spr_cannonball1},
    {"s", "stone", Kind::kStone, 3, 5, -5, 3, -10, spr_hstone1},
    {"f", "firework", Kind::kFirework, 4, 31, -47, 33, -5, spr_candle1},
    {"h", "spiritforce", Kind::kSpiritForce, 4, 10, 0, 5, 0, spr_force1},
    {"l", "snowball", Kind::kSnowball, 3, 35, -45, 15, 0, spr_snowball1},
    {"m", "noark", Kind::kNoark, 10, 35, -45, 15, 0, spr_noark},
    {"z", "gravityglitch", Kind::kGlitch, 3, 35, -45, 9, 0, spr_gravityglitch1},
    {"^", "pie", Kind::kPie, 3, 15, -45, 10, -3, spr_pieforyou1},
};

// The petal skins tag the missile with their smoke.
void SkinTags(Me me, const Value& missile) {
  if (me[equipped_weaponskin] == "spr_weaponskin_iticipf_icon") of(missile)[skin] = "iticipf";
  if (me[equipped_weaponskin] == "spr_weaponskin_iticipi_icon") of(missile)[skin] = "iticipi";
}

// The skin's own picture of the missile ("spr_arrow1_" + the skin's word),
// else the plain one.
void SkinnedSprite(Me me, const Value& missile, const char* prefix, int plain) {
  if (me[equipped_weaponskin] == "no_skin") {
    of(missile)[sprite_index] = plain;
    return;
  }
  SkinTags(me, missile);
  const Value named = asset_get_index(prefix + string(get_word(me[equipped_weaponskin], 3, kUnderscore)));
  of(missile)[sprite_index] = sprite_exists(named) ? named : Value(plain);
}

Value FacingScale(Me me) { return me[direction] == 180 ? -1 : 1; }

// The kinds that fly on their own carry the shooter's facing.
void Flies(Me me, const Value& missile, double gravity) {
  me[shot] = 1;
  of(missile)[realgrav] = gravity;
  of(missile)[init] = 1;
  of(missile)[sd] = me[oad];
}

void Fill(Me me, const Missile& m, const Value& missile, bool right) {
  auto p = of(missile);
  switch (m.kind) {
    case Kind::kArrow:
    case Kind::kCannon:
    case Kind::kStone:
      p[owner] = me[id];
      p[type] = m.type;
      p[direction] = me[direction];
      if (m.kind == Kind::kArrow) SkinnedSprite(me, missile, "spr_arrow1_", spr_arrow1);
      if (m.kind == Kind::kCannon) p[sprite_index] = spr_cannonball1;
      if (m.kind == Kind::kStone) {
        p[image_xscale] = FacingScale(me);
        SkinnedSprite(me, missile, "spr_hstone1_", spr_hstone1);
      }
      p[hspd] = me[ohs];
      p[vspd] = m.rise;
      if (m.kind == Kind::kArrow) p[image_angle] = me[oia];
      me[shot] = 1;
      p[shot] = 1;
      if (m.kind == Kind::kCannon) SkinTags(me, missile);
      break;
    case Kind::kFirework:
      p[type] = m.type;
      p[direction] = me[direction];
      p[sprite_index] = m.sprite;
      p[hspd] = me[ohs];
      p[vspd] = m.rise;
      Flies(me, missile, 0.05);
      break;
    case Kind::kSpiritForce:
      p[type] = m.type;
      p[owner] = me[id];
      p[direction] = me[direction];
      p[sprite_index] = m.sprite;
      p[numcanhit] = real(get_item_info(me[weapon], "targets"));
      p[hspd] = me[ohs];
      p[vspd] = m.rise;
      Flies(me, missile, 0);
      break;
    case Kind::kSnowball:
    case Kind::kNoark:
    case Kind::kGlitch:
      p[type] = m.type;
      p[direction] = me[direction];
      p[sprite_index] = m.sprite;
      if (m.kind == Kind::kNoark) {
        p[image_angle] = right ? -30 : 30;
        p[image_xscale] = me[oad];
      }
      p[hspd] = me[ohs];
      p[vspd] = m.rise;
      Flies(me, missile, 0);
      p[owner] = me[id];
      break;
    case Kind::kPie:
      p[type] = m.type;
      p[direction] = me[direction];
      p[image_xscale] = FacingScale(me);
      p[sprite_index] = m.sprite;
      p[hspd] = me[ohs];
      p[vspd] = m.rise;
      me[shot] = 1;
      p[owner] = me[id];
      break;
  }
}

void Launch(Me me, const Missile& m) {
  // Arrows and cannonballs go the way the player moves, the rest the way
  // it faces.
  const bool by_direction = m.kind == Kind::kArrow || m.kind == Kind::kCannon;
  me[oad] = by_direction ? me[direction] : me[sd];
  const bool right = by_direction ? me[oad] == 0 : me[oad] == 1;
  const int side = right ? 1 : -1;
  me[ax] = me[x] + m.dx * side;
  me[ay] = me[y] + m.dy;
  me[ohs] = m.speed * side;
  if (m.kind == Kind::kArrow) me[oia] = right ? 40 : 140;
  const Value missile = instance_create(me[ax], me[ay], obj_projectile);
  const bool hideable = m.kind == Kind::kArrow || m.kind == Kind::kCannon || m.kind == Kind::kStone ||
                        m.kind == Kind::kFirework;
  if (hideable && me[hat] == "spr_blind" && of(obj_player)[status] < kSeesTheBlind) of(missile)[visible] = 0;
  Fill(me, m, missile, right);
}

}  // namespace

void LaunchProjectile(Me me) {
  if (!all_whole({me[attacking]}) || me[shot] || me[possessed]) return;
  me[wex] = get_item_info(me[weapon], "extras");
  const Missile* kind = PickedMissile(me[wex], kMissiles);
  if (kind != nullptr && floor(me[image_index]) == kind->frame && RoomToFire(me)) Launch(me, *kind);
}

}  // namespace game
