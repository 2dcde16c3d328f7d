// The monster's draw event: nothing while it dies; the body at half alpha
// while hit; an interactive body turned under its shadow; else the body with
// the hat of its kind kept on its head frame by frame (a name tag for
// Mordwick, a weapon for the attacking captain).
#include <string_view>

#include "monsters/data/monster_hats.h"
#include "monsters/monsters.h"
#include "monsters/obj_monster/monster.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "weapons/electric_effects.h"

namespace game {

GAME_VAR_AS(hat_worn, "hat");
GAME_VARS(remove, sprite, hit, ia, hatx, haty, hatox, hatoy, hatoxa, hatoya, hsd, hta, fknm, img, inair, attacking,
          hspd, sd, cga, hidden, nax, nametagx, nt_outline);

namespace {

const HatPose* PoseAt(HatPoses poses, int frame) {
  for (const HatPose& pose : poses) {
    if (pose.frame == frame) return &pose;
  }
  return nullptr;
}

// Exact text equality; a value that is no text equals no name.
bool Names(const Value& v, std::string_view name) { return v.IsString() && name == v.Text(); }

template <typename Row>
const Row* KindRow(std::span<const Row> rows, const Value& kind) {
  for (const Row& row : rows) {
    if (Names(kind, row.kind)) return &row;
  }
  return nullptr;
}

const HatBase* BaseOf(std::span<const HatBase> bases, const Value& hat_sprite) {
  for (const HatBase& base : bases) {
    if (hat_sprite == base.hat) return &base;
  }
  return nullptr;
}

// The hat being placed this frame; stored on the monster once placed.
struct Hat {
  Value sprite;
  double base_x = 0, base_y = 0;  // by hat
  double pose_x = 0, pose_y = 0;  // by pose and frame
  double turn = 1;
};

void TakePose(Hat& hat, const HatPose* pose) {
  if (pose == nullptr) return;
  hat.pose_x = pose->x;
  hat.pose_y = pose->y;
  hat.turn = pose->turn;
}

int Frame(Me me) {
  me[img] = floor(me[image_index]);
  return me[img].Int();
}

// The common pose rule: none in the air; standing by `standing`, walking by
// the walk table; attacking by the stage's attack table.
template <typename Standing>
void Pose(Me me, Hat& hat, HatPoses attack, Standing standing) {
  if (me[inair]) return;
  if (!me[attacking]) {
    if (me[hspd] == 0) {
      standing();
    } else {
      TakePose(hat, PoseAt(kHatWalk, Frame(me)));
    }
    return;
  }
  TakePose(hat, PoseAt(attack, Frame(me)));
}

void PoseStandingStill(Me me, Hat& hat, HatPoses attack) {
  Pose(me, hat, attack, [] {});
}

// The hat placement: the body, then the hat over it, mirrored with the
// monster and on the monster's own frame.
void Place(Me me, const Hat& hat) {
  const Value facing = me[sd];
  me[hat_worn] = hat.sprite;
  me[hatox] = hat.base_x + hat.pose_x;
  me[hatoy] = hat.base_y;
  me[hatoxa] = hat.pose_x;
  me[hatoya] = hat.pose_y;
  me[hsd] = hat.turn;
  me[hatx] = me[x] + me[hatox] * sign(facing);
  me[haty] = me[y] - hat.base_y - (hat.pose_y + 62);
}

// A kind without a body or hat sprite shows nothing of it.
void DrawBody(Me me) {
  if (sprite_exists(me[sprite_index])) draw_self();
}

void DrawPlaced(Me me) {
  DrawBody(me);
  const Value worn = me[hat_worn];
  if (!sprite_exists(worn)) return;
  draw_sprite_ext(worn, whole(me[image_index]), me[hatx], me[haty], me[sd] * me[hsd], 1, me[hta], c_white, 1);
}

void PlaceAndDraw(Me me, const Hat& hat) {
  Place(me, hat);
  DrawPlaced(me);
}

// ---------------------------------------------------------------------------
// The stages, each true when it drew the monster.

bool Castle(Me me, const Value& kind) {
  if (!monster::IsCastleMonster(kind)) return false;
  const KindHat* worn = KindRow<KindHat>(kCastleHats, kind);
  Hat hat{worn != nullptr ? Value(worn->hat) : Value(kCastleDefaultHat)};
  if (const HatBase* base = BaseOf(kCastleHatBases, hat.sprite)) {
    hat.base_x = base->x;
    hat.base_y = base->y;
  }
  HatPoses attack = kCastleSword;
  for (const WeaponPoses& weapon : kCastleAttacks) {
    if (Names(me[cga], weapon.weapon)) {
      attack = weapon.poses;
      break;
    }
  }
  PoseStandingStill(me, hat, attack);
  PlaceAndDraw(me, hat);
  return true;
}

bool Cowboy(Me me, const Value& kind) {
  const KindHat* worn = KindRow<KindHat>(kCowboyHats, kind);
  if (worn == nullptr) return false;
  Hat hat{worn->hat};
  const HatBase* base = BaseOf(kCowboyHatBases, hat.sprite);
  hat.base_x = base->x;
  hat.base_y = base->y;
  // The attack table follows the attack sprite shown, not the kind.
  HatPoses attack;
  const Value shown = me[sprite_index];
  for (const SpritePoses& poses : kCowboyAttacks) {
    if (whole(shown) == poses.sprite) attack = poses.poses;
  }
  PoseStandingStill(me, hat, attack);
  PlaceAndDraw(me, hat);
  return true;
}

bool Keeper(Me me, const Value& kind) {
  const KindHat* worn = KindRow<KindHat>(kKeeperHats, kind);
  if (worn == nullptr) return false;
  Hat hat{worn->hat, kKeeperBase.x, kKeeperBase.y};
  PoseStandingStill(me, hat, kKeeperAttack);
  PlaceAndDraw(me, hat);
  return true;
}

void NameTag(Me me) {
  draw_set_colour(c_red);
  draw_set_font(font_chat);
  const Value name = std::string(kMordwickName);
  me[nax] = floor(me[x]);
  me[nametagx] = floor(string_width(name) / 2);
  me[nt_outline] = 0;
  draw_text_outline(me[nax] - me[nametagx], me[y] + kMordwickTagY, name, me[nt_outline]);
  draw_sprite(spr_gm_pellor, 0, me[nax] - me[nametagx] + kMordwickBadgeX, me[y] + kMordwickBadgeY);
}

bool Mordwick(Me me, const Value& kind) {
  if (!(kind == "spr_mordwick")) return false;
  Hat hat{kMordwickHat.hat, kMordwickHat.x, kMordwickHat.y};
  PoseStandingStill(me, hat, kMordwickAttack);
  Place(me, hat);
  if (me[hidden]) return true;  // nothing of it shows, not even the tag
  DrawPlaced(me);
  NameTag(me);
  return true;
}

// The weapon in the attacking captain's hand, drawn full size into a
// surface of this draw and shown at a tenth, under the body.
void CaptainWeapon(Me me) {
  const int frame = floor(me[image_index]).Int();
  double hold_x = 0, hold_y = 0, angle = 0;
  bool none = true;
  for (const WeaponHold& hold : kCaptainWeapon) {
    if (hold.frame == frame) {
      hold_x = hold.x;
      hold_y = hold.y;
      angle = hold.angle;
      none = false;
    }
  }
  const Value surface = surface_create(kCaptainWeaponSurface, kCaptainWeaponSurface);
  if (me[sd] == -1) {
    hold_x = -hold_x;
    angle = angle > 0 ? 360 - angle : -angle;
  }
  // A surface that could not be made draws no weapon.
  if (!none && surface >= 0) {
    surface_set_target(surface);
    draw_clear_alpha(0, 0);
    draw_sprite_ext(spr_noark_10x, 0, kCaptainWeaponSurface / 2, kCaptainWeaponSurface / 2, 1, 1, 0, c_white, 1);
    surface_reset_target();
    draw_surface_ext(surface, me[x] + hold_x, me[y] + hold_y, kCaptainWeaponScale * me[sd], kCaptainWeaponScale, angle,
                     c_white, 1);
  }
  if (surface >= 0) surface_free(surface);
}

bool IsPirateHat(const Value& hat_sprite) {
  for (const KindHat& worn : kPirateHats) {
    if (hat_sprite == worn.hat) return true;
  }
  return false;
}

bool Crew(Me me, const Value& kind) {
  if (kind == "spr_cs") {
    Hat hat{kSorceressHat.hat, kSorceressHat.x, kSorceressHat.y};
    TakePose(hat, &kSorceressPose);
    PlaceAndDraw(me, hat);
  } else if (kind == "spr_shipcannon") {
    me[image_xscale] = -1;
    DrawBody(me);
  } else if (string_count("pirate_", kind) > 0) {
    // A "pirate_" kind outside the six keeps last frame's hat; on its first
    // frame it has worn none, and a hat never set is no sprite (reading it
    // as one would end the game on a kind name the server chose).
    const KindHat* worn = KindRow<KindHat>(kPirateHats, kind);
    const Value kept = me[hat_worn];
    Hat hat{worn != nullptr ? Value(worn->hat) : kept.IsNumber() ? kept : Value(-1)};
    if (IsPirateHat(hat.sprite)) {
      hat.base_x = kPirateBaseX;
      hat.base_y = kPirateBaseY;
    }
    PoseStandingStill(me, hat, kPirateAttack);
    PlaceAndDraw(me, hat);
  } else if (kind == "spr_captain") {
    Hat hat{kCaptainHat.hat, kCaptainHat.x, kCaptainHat.y};
    Pose(me, hat, kCaptainAttack, [&] {
      const Value shown = me[sprite_index];
      if (shown == spr_bb_shield) {
        TakePose(hat, PoseAt(kCaptainShield, Frame(me)));
      } else if (shown == spr_bb_opposite) {
        TakePose(hat, &kCaptainOpposite);
      }
    });
    if (!me[inair] && me[attacking]) CaptainWeapon(me);
    PlaceAndDraw(me, hat);
  } else {
    DrawBody(me);  // no hat
  }
  return true;
}

}  // namespace

GAME_EVENT(obj_monster, Draw, 0) {
  if (me[remove]) return;
  const Value kind = me[sprite];
  if (!(kind == "spr_fguardghost" || kind == "spr_pirateghost")) {
    me[image_alpha] = kind == "spr_v_ah" ? 1 : me[hit] ? 0.5 : 1;
  }
  if (get_monster_info(kind, "type") == "interactive") {
    if (sprite_exists(me[sprite_index])) {
      draw_sprite_ext(me[sprite_index], me[image_index], me[x], me[y], me[image_xscale], me[image_yscale], me[ia],
                      c_white, 1);
    }
    // A kind without a shadow sprite shows none.
    const Value shadow = monster::KindSprite(me, "_shadow");
    if (sprite_exists(shadow)) draw_sprite_ext(shadow, 0, me[x], me[y], 1, me[image_yscale], 0, c_white, 0.25);
  } else {
    me[fknm] = -1;
    me[hta] = 0;
    Castle(me, kind) || Cowboy(me, kind) || Keeper(me, kind) || Mordwick(me, kind) || Crew(me, kind);
  }
  // Last, over the body, the hat and the name: a bolted hit's lightning.
  DrawBoltedHit(me);
}

}  // namespace game
