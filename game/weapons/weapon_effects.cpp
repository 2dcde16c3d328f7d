// The weapons' attack points and the weapons that stream no petal trail. The
// points are data (weapons/data/weapon_points.h): a table per weapon, a list of
// points per frame of its attack sprite.
#include "weapons/weapon_effects.h"

#include <array>
#include <cmath>
#include <string_view>

#include "systems/game_code.h"
#include "weapons/data/weapon_points.h"

namespace game {

namespace {

// Their attack shows no trail of its own: a fist or foot, a shot, a club.
// clang-format off
constexpr std::array<std::string_view, 22> kNoTrail = {
    "spr_punch",       "spr_kick",       "spr_cannon",   "spr_virulent",   "spr_groundpound",
    "spr_recurvebow",  "spr_hstone",     "spr_candle",   "spr_candycane_multimint",
    "spr_candycane_orangemint",          "spr_candycane_peppermint",       "spr_candycane_spearmint",
    "spr_galaxybat",   "spr_batterup",   "spr_galacticbatterup",           "spr_spiritforce",
    "spr_woodenclub",  "spr_maple2x4",   "spr_oak2x4",   "spr_cuckooclock", "spr_hydro",
    "spr_whip"};
// clang-format on

// The frame a number names, cut toward zero, or -1 when it names none of
// the `count` frames (a real beyond 32 bits names none).
int FrameOf(double number, int count) {
  if (!(number > -2147483649.0 && number < 2147483648.0)) return -1;
  const double frame = std::trunc(number);
  return frame >= 0 && frame < count ? int(frame) : -1;
}

}  // namespace

GAME_SCRIPT(we_point) {
  const WeaponAttackPoints* table = row_named(kWeaponAttackPoints, &WeaponAttackPoints::weapon, args[0]);
  if (table == nullptr) return "na";
  Value points = array_create(1);
  const int frame = FrameOf(args[1].Real(), table->frame_count);
  if (frame < 0) return points;
  const double facing = args[2].Real();
  const AttackPointFrame& at = kAttackPointFrames[table->first_frame + frame];
  for (int i = 0; i < at.count; ++i) {
    const AttackPoint& point = kAttackPoints[at.first + i];
    points.set(i, 0, point.plain ? double(point.x) : point.x * facing);
    points.set(i, 1, double(point.y));
  }
  return points;
}

GAME_SCRIPT(iticipf_stream_needed) {
  if (!args[0].IsString()) return 1;
  const std::string_view name = args[0].Text();
  for (const std::string_view quiet : kNoTrail)
    if (name == quiet) return 0;
  return 1;
}

}  // namespace game
