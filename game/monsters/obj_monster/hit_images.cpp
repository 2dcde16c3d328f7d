// The hit skins that throw pictures out of the monster: each is an
// obj_hitimage that the monster fills in right after making it and then
// forgets; the image moves, turns and ends by its own kind. `init` is set
// last, which lets the image start.
#include <initializer_list>
#include <vector>

#include "effects/hit_images.h"
#include "monsters/obj_monster/effects.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(sprite, type, init, time, hspd, vspd, scale, owner, fk_origy, genericred_origx, genericred_origy, online,
          starbounce_hit, vbr_hit, vbp_hit, vbu_hit, dya_hit, throwinacorns_hit, ornaments_hit, cupcake_hit, coins_hit,
          firestarter_hit, fk_hit, genericred_hit);

}  // namespace game

namespace game::monster {

namespace {

// A random number from lo to hi: a whole one (both ends possible), or a
// real one (lo included, hi not).
struct Range {
  double lo, hi;
  bool whole;
  Value Draw() const { return whole ? irandom_range(lo, hi) : random_range(lo, hi); }
};
constexpr Range Whole(double lo, double hi) { return {lo, hi, true}; }
constexpr Range Real(double lo, double hi) { return {lo, hi, false}; }

enum class Extra { kNone, kScale, kSlowAnimation };

// A kind of thrown image: how many a hit throws (one fewer than the number
// drawn for some), the sprites one is picked from for each image, where it
// starts above the monster's feet, its speeds and its depth.
struct Sprites {
  int32_t index[8] = {};
  size_t count = 0;
  constexpr Sprites(std::initializer_list<int32_t> list) {
    for (int32_t sprite : list) index[count++] = sprite;
  }
  const int32_t* begin() const { return index; }
  const int32_t* end() const { return index + count; }
};
struct Drop {
  const Var& flag;
  const char* type;
  Range count;
  bool one_fewer;
  Sprites sprites;
  Range across, above;
  Range vertical, horizontal;
  Extra extra;
  bool in_front;  // one depth in front of the monster; else the object's own depth
};

constexpr Range kAcross = Whole(-20, 20), kAbove = Whole(5, 50);

// clang-format off
constexpr Drop kDrops[] = {
    {starbounce_hit, "starbounce", Whole(5, 8), true,
     {spr_hitskin_starbounce_star1, spr_hitskin_starbounce_star2, spr_hitskin_starbounce_star3,
      spr_hitskin_starbounce_star4, spr_hitskin_starbounce_star5},
     kAcross, kAbove, Real(-2, -0.5), Whole(-1, 1), Extra::kNone, true},
    {dya_hit, "dya", Whole(1, 1), false, {spr_hitskin_dya_sheet}, kAcross, kAbove, Real(-2, -0.5), Whole(-1, 1),
     Extra::kNone, true},
    {throwinacorns_hit, "acorn", Whole(1, 3), false, {spr_hitskin_throwinacorns_sheet}, kAcross, kAbove,
     Real(-15, -10), Whole(-2, 2), Extra::kNone, true},
    {ornaments_hit, "ho", Whole(3, 5), false,
     {spr_hitskin_ornaments_1, spr_hitskin_ornaments_2, spr_hitskin_ornaments_3, spr_hitskin_ornaments_4,
      spr_hitskin_ornaments_5, spr_hitskin_ornaments_6, spr_hitskin_ornaments_7, spr_hitskin_ornaments_8},
     kAcross, kAbove, Real(-5, -4), Real(-2, 2), Extra::kNone, true},
    {cupcake_hit, "cupcake", Whole(2, 3), false, {spr_hitskin_cupcake_sheet}, kAcross, kAbove, Real(-5, -4),
     Real(-2, 2), Extra::kScale, true},
    {coins_hit, "coins", Whole(5, 8), true, {spr_hitskin_coins_sheet, spr_hitskin_coins_sheet_2}, kAcross, kAbove,
     Real(-10, -8), Whole(-2, 2), Extra::kSlowAnimation, true},
    {firestarter_hit, "firestarter", Whole(3, 3), false, {spr_hitskin_firestarter_sheet}, Whole(-10, 10),
     Whole(5, 30), Whole(-9, -5), Whole(-3, 3), Extra::kNone, false},
};
// clang-format on

// Each file declares its own Var of a name; the same name has the same id.
bool Same(const Var& a, const Var& b) { return a.Id() == b.Id(); }

const Drop& DropOf(const Var& flag) {
  for (const Drop& drop : kDrops)
    if (Same(drop.flag, flag)) return drop;
  return kDrops[0];
}

// One of the sprites, picked only when there is a choice.
Value PickSprite(const Sprites& sprites) {
  if (sprites.count == 1) return sprites.index[0];
  std::vector<Value> values(sprites.begin(), sprites.end());
  std::vector<RValue*> arguments;
  for (Value& value : values) arguments.push_back(value.Raw());
  return choose.Call(int(arguments.size()), arguments.data());
}

void Throw(Me me, const Drop& drop) {
  // A fixed count draws nothing.
  const Value n = drop.count.lo == drop.count.hi ? Value(drop.count.lo) : drop.count.Draw();
  const int images = n.Int() - (drop.one_fewer ? 1 : 0);
  for (int i = 0; i < images; ++i) {
    const Value look = PickSprite(drop.sprites);
    const Value up = drop.above.Draw();
    const Value across = drop.across.Draw();
    if (!RoomForHitImage()) return;
    const Value image = instance_create(me[x] + across, me[y] - up, obj_hitimage);
    auto it = of(image);
    it[sprite_index] = look;
    it[vspd] = drop.vertical.Draw();
    it[hspd] = drop.horizontal.Draw();
    if (drop.extra == Extra::kScale) it[scale] = random_range(0.5, 1);
    if (drop.extra == Extra::kSlowAnimation) it[image_speed] = 0.25;
    it[type] = drop.type;
    if (drop.in_front) it[depth] = me[depth] - 1;
    it[init] = 1;
  }
}

// Images placed on the monster lie in front of the ones it made earlier.
Value AnchoredDepth(Me me) { return me[depth] - floor(of(obj_client)[online] / 30); }

// The height of the sprite the monster's kind names (-1 for none).
Value KindHeight(Me me) { return sprite_get_height(asset_get_index(me[sprite])); }

}  // namespace

void ThrowDrops(Me me, const Var& flag) { Throw(me, DropOf(flag)); }

void ThrowStars(Me me) {
  if (!Pending(me, starbounce_hit)) return;
  Throw(me, DropOf(starbounce_hit));
  me[starbounce_hit] = 0;
}

void DropTrigger(Me me, const Var& flag) {
  if (!Pending(me, flag)) return;
  Throw(me, DropOf(flag));
  me[flag] = 0;
}

// Four small hearts from half the sprite's height, which show and move only
// once they have lived 30 steps.
void ThrowHeartPieces(Me me, const Var& flag) {
  for (int i = 1; i <= 4; ++i) {
    Value look;
    if (Same(flag, vbr_hit)) {
      look = spr_v_small_red;
    } else if (Same(flag, vbp_hit)) {
      look = spr_v_small_pink;
    } else {
      look = choose(spr_v_small_red, spr_v_small_blue, spr_v_small_green, spr_v_small_pink, spr_v_small_purple,
                    spr_v_small_dark, spr_v_small_light);
    }
    const Value down = irandom_range(-5, 5);
    const Value across = irandom_range(-10, 10);
    if (!RoomForHitImage()) return;
    const Value image = instance_create(me[x] + across, me[y] - me[sprite_height] / 2 + down, obj_hitimage);
    auto it = of(image);
    it[sprite_index] = look;
    it[vspd] = random_range(-3, -0.8);
    it[hspd] = irandom_range(-1, 1);
    it[type] = "vb";
    it[depth] = me[depth] - 1;
    it[init] = 1;
    it[time] = 0;
  }
}

// A mark of one of four frames that floats over the monster and fades.
void PlaceMark(Me me) {
  if (!Pending(me, fk_hit)) return;
  me[fk_hit] = 0;
  if (!RoomForHitImage()) return;
  const Value frame = irandom_range(0, 3);
  const Value image = instance_create(0, 0, obj_hitimage);
  auto it = of(image);
  it[fk_origy] = KindHeight(me);
  SetEach(it, {{sprite_index, spr_hitskin_fk_sheet}, {image_speed, 0}, {image_index, frame}, {type, "fk"}});
  it[depth] = AnchoredDepth(me);
  it[owner] = me[id];
  it[init] = 1;
}

// A red flash played once, half the kind's height above the monster's feet.
void PlaceRedFlash(Me me) {
  if (!Pending(me, genericred_hit)) return;
  me[genericred_hit] = 0;
  if (!RoomForHitImage()) return;
  const Value image = instance_create(0, 0, obj_hitimage);
  auto it = of(image);
  it[genericred_origy] = me[y] - KindHeight(me) / 2;
  it[genericred_origx] = me[x];
  SetEach(it,
          {{sprite_index, spr_hitskin_genericred_sheet}, {image_speed, 0.55}, {image_index, 0}, {type, "genericred"}});
  it[depth] = AnchoredDepth(me);
  it[owner] = me[id];
  it[init] = 1;
}

}  // namespace game::monster
