// The bursts. A "Random" rocket recolours the shared types with its pair
// (they keep those colours for every later rocket until recoloured again)
// and fires them into the shared system; a "Colorful" rocket fires its own
// five-colour types into its own system.
#include "fireworks/obj_firework/bursts.h"

#include <string>

#include "fireworks/data/firework_shows.h"
#include "fireworks/firework_types.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(fwc, col1, col2, p, my_emitter, my_emitter_colorful, partsys_fireworks);

namespace {

const FireworkPattern* FindPattern(const Value& number) {
  for (const FireworkPattern& pattern : kFireworkPatterns)
    if (number == pattern.number) return &pattern;
  return nullptr;
}

std::string TypeName(const char* family) { return std::string("part_fireworks_") + family; }
std::string TypeName(const char* family, const FireworkPalette& palette) {
  return TypeName(family) + "_" + palette.word;
}
const Var& TypeVar(const std::string& name) { return *FireworkTypeVariable(name); }

// Where a burst comes from: the shared system and its types, or the
// rocket's own.
struct Launcher {
  Me me;
  bool shared;
  Value type(const std::string& name) const { return shared ? Value(global[TypeVar(name)]) : Value(me[TypeVar(name)]); }
  void burst(const Value& type, int count) const {
    if (shared) {
      part_emitter_burst(global[partsys_fireworks], me[my_emitter], type, count);
    } else {
      part_emitter_burst(me[partsys_fireworks], me[my_emitter_colorful], type, count);
    }
  }
  void burst(const std::string& name, int count) const { burst(type(name), count); }
};

void Opening(const Launcher& from, const FireworkPattern& pattern) {
  from.burst(std::string("part_fireworks_exp"), pattern.exp);
  if (pattern.flare > 0) from.burst(std::string("part_fireworks_flare"), pattern.flare);
}

// One spark at an exact angle: the type is aimed, then fired (a rocket's
// type is put back as it was made: every rocket shares it).
void Aimed(const Launcher& from, const Value& type, double angle) {
  part_type_direction(type, angle, angle, 0, 1);
  from.burst(type, 1);
  if (!from.shared) AimRocketTypeAsMade(type);
}

void Face(Me me, const Launcher& from) {
  for (me[p] = 0; me[p] < kFaceRing; me[p] += 1) {
    const int k = me[p].Int();
    // The colourful ring runs through the colours, five sparks each (four
    // of the last).
    const std::string ring = from.shared ? TypeName("9_1") : TypeName("9_1", kFireworkPalettes[k / 5]);
    Aimed(from, from.type(ring), kFaceRingStep * k);
  }
  const Value feature = from.type(TypeName("9_2"));
  for (double angle : kFaceEyes) Aimed(from, feature, angle);
  for (me[p] = 0; me[p] < kFaceSmile; me[p] += 1) Aimed(from, feature, kFaceSmileStart + kFaceSmileStep * me[p].Real());
}

void Recolour(const Value& type, const Value& start, Me me) { part_type_color3(type, start, me[col1], me[col2]); }

}  // namespace

void ChooseFireworkColours(Me me) {
  me[fwc] = choose("green", "red", "blue", "yellow", "purple", "pink", "orange", "custom1", "custom2", "custom3");
  me[col1] = c_white;
  me[col2] = c_white;
  for (const FireworkColourPair& pair : kFireworkColourPairs) {
    if (me[fwc] == pair.name) {
      me[col1] = pair.middle;
      me[col2] = pair.end;
      break;
    }
  }
}

bool FireRandomBurst(Me me, const Value& number) {
  const FireworkPattern* pattern = FindPattern(number);
  if (pattern == nullptr) return false;
  const Launcher from{me, true};
  const Value family = from.type(TypeName(pattern->family));
  const double wedge = pattern->shape == FireworkShape::kWedge ? irandom_range(0, 315).Real() : 0;
  Recolour(family, c_white, me);
  if (pattern->spawned != nullptr) {
    // A ghost starts white like its parent; a zigzag starts in the middle colour.
    const bool zig = std::string(pattern->spawned).rfind("zig", 0) == 0;
    Recolour(from.type(TypeName(pattern->spawned)), zig ? Value(me[col1]) : Value(c_white), me);
  }
  if (pattern->shape == FireworkShape::kWedge) part_type_direction(family, wedge, wedge + 45, 0, 0);
  Opening(from, *pattern);
  if (pattern->shape == FireworkShape::kFace) {
    Face(me, from);
    return true;
  }
  from.burst(family, pattern->random_count);
  if (pattern->second_family != nullptr) from.burst(TypeName(pattern->second_family), pattern->second_random_count);
  return true;
}

bool FireColorfulBurst(Me me, const Value& number) {
  const FireworkPattern* pattern = FindPattern(number);
  if (pattern == nullptr) return false;
  const Launcher from{me, false};
  if (pattern->shape == FireworkShape::kThreeSparks) {
    // One red or purple, one green or blue, and one yellow.
    const Value first = choose(from.type("part_fireworks_2_red"), from.type("part_fireworks_2_purple"));
    const Value second = choose(from.type("part_fireworks_2_green"), from.type("part_fireworks_2_blue"));
    Opening(from, *pattern);
    from.burst(first, 1);
    from.burst(second, 1);
    from.burst(std::string("part_fireworks_2_yellow"), 1);
    return true;
  }
  if (pattern->shape == FireworkShape::kWedge) {
    const double start = irandom_range(0, 315).Real();
    for (const FireworkPalette& palette : kFireworkPalettes)
      part_type_direction(from.type(TypeName(pattern->family, palette)), start, start + 45, 0, 0);
  }
  Opening(from, *pattern);
  if (pattern->shape == FireworkShape::kFace) {
    Face(me, from);
    return true;
  }
  for (const FireworkPalette& palette : kFireworkPalettes) {
    const Value family = from.type(TypeName(pattern->family, palette));
    from.burst(family, pattern->colorful_count);
    if (pattern->shape == FireworkShape::kWedge) AimRocketTypeAsMade(family);
  }
  if (pattern->second_family != nullptr)
    for (const FireworkPalette& palette : kFireworkPalettes)
      from.burst(TypeName(pattern->second_family, palette), pattern->second_colorful_count);
  return true;
}

}  // namespace game
