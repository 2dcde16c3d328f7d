#include "players/head_positions.h"

#include <cmath>
#include <span>
#include <string_view>

#include "players/data/head_positions.h"
#include "players/hat_placement.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(attacking, draw_weapon, weapon, sd);

namespace {

struct HeadOffset {
  double dx = 0, dy = 0;
};

double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The animation frame as a whole number; -1 (no entry) for a value that is
// no number or does not fit.
int32_t FrameOf(const Value& image) {
  if (!image.IsNumber()) return -1;
  const double f = std::trunc(image.Real());
  return f >= 0 && f < 2147483648.0 ? int32_t(f) : -1;
}

HeadOffset Evaluate(Me me, const HeadEntry& entry) {
  if (entry.facing) return {Sign(me[sd].Real()), 0};
  if (entry.defeated == 0) return {double(entry.dx), double(entry.dy)};
  // The hat's own correction for this frame of the defeated pose.
  return {DefeatedCorrectionX(me, entry.defeated).Real() + entry.dx,
          DefeatedCorrectionY(me, entry.defeated).Real() + entry.dy};
}

HeadOffset EntryAt(Me me, std::span<const HeadEntry> frames, bool every_frame) {
  if (every_frame) return Evaluate(me, frames.front());
  const int32_t frame = FrameOf(me[image_index]);
  if (frame < 0 || size_t(frame) >= frames.size()) return {};
  return Evaluate(me, frames[size_t(frame)]);
}

HeadOffset BodyOffset(Me me) {
  const double sprite = std::trunc(me[sprite_index].Real());
  for (const BodyHead& row : kBodyHeads) {
    if (row.sprite == sprite) return EntryAt(me, row.frames, row.every_frame);
  }
  return {};
}

HeadOffset WeaponOffset(Me me, const Value& key) {
  if (!key.IsString()) return {};
  const std::string_view wanted = key.Text();
  for (const WeaponHead& row : kWeaponHeads) {
    if (row.weapon == wanted) return EntryAt(me, row.frames, false);
  }
  return {};
}

}  // namespace

// (axis, weapon source) -> one coordinate of the head point.
GAME_SCRIPT(get_headpos) {
  const Value axis = args[0];
  const Value key = args[1] == "other" ? me[weapon] : me[draw_weapon];
  const HeadOffset offset = me[attacking].Real() > 0.5 ? WeaponOffset(me, key) : BodyOffset(me);
  if (axis == "x") return me[x].Real() + offset.dx * Sign(me[sd].Real());
  if (axis == "y") return me[y].Real() - 62 + offset.dy;
  return 0;
}

}  // namespace game
