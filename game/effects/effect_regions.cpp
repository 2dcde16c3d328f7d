#include "effects/effect_regions.h"

#include <iterator>
#include <vector>

#include "systems/game_code.h"

namespace game {

GAME_VARS(sd);

namespace {

Value Bound(Me me, const Value& from, const Value& size, const Offset& offset) {
  Value at = from + offset.pixels;
  if (offset.share != 0) at = at + size * offset.share;
  if (offset.along_facing != 0) at = at + me[sd] * offset.along_facing;
  return at;
}

constexpr double kRainbow[] = {c_purple, c_red, c_orange, c_yellow, c_green, c_blue};
constexpr int kColours = int(std::size(kRainbow));

}  // namespace

void PlaceRegion(Me me, const Value& system, const Value& emitter, const Region& r) {
  const Value at_x = me[x], at_y = me[y];
  const Value width = me[sprite_width], height = me[sprite_height];
  part_emitter_region(system, emitter, Bound(me, at_x, width, r.xmin), Bound(me, at_x, width, r.xmax),
                      Bound(me, at_y, height, r.ymin), Bound(me, at_y, height, r.ymax), r.shape, r.distribution);
}

Value DrawCount(Count count) {
  if (count.low == count.high) return count.low;
  return irandom_range(count.low, count.high);
}

Value ChooseAmong(const double* options, int count) {
  if (count == 1) return options[0];
  std::vector<Value> values(options, options + count);
  std::vector<RValue*> pointers;
  for (Value& value : values) pointers.push_back(value.Raw());
  return choose.Call(count, pointers.data());
}

void StepRainbowCounter(Me me, const Var& counter) {
  me[counter] += 1;
  if (me[counter] >= 60) me[counter] = 1;
}

Value RainbowColour(const Value& counter, int band) {
  const double segment = floor(counter / 10).Real();
  if (!(segment >= 0 && segment < kColours)) return c_white;
  const int from = ((int(segment) - band) % kColours + kColours) % kColours;
  return merge_colour(kRainbow[from], kRainbow[(from + 1) % kColours], (counter % 10) / 10);
}

}  // namespace game
