// Fireworks as data: the colour palettes of a rocket's own types, the
// colour pairs of a "Random" burst, what each of the ten burst patterns
// fires, and the launch limits.
#pragma once

#include "systems/constants.h"

namespace game {

// The five palettes, in the order a rocket makes its colours.
struct FireworkPalette {
  const char* word;
  double bright, dark;
};
inline constexpr FireworkPalette kFireworkPalettes[] = {
    {"green", c_lime, c_green},   {"red", c_red, c_purple},         {"blue", c_aqua, c_teal},
    {"yellow", c_yellow, c_orange}, {"purple", c_fuchsia, c_purple},
};

// ---------------------------------------------------------------------------
// The colour pair of a "Random" burst: middle and end colour of the
// recoloured sparks. A name outside the table gives white.

struct FireworkColourPair {
  const char* name;
  double middle, end;
};
inline constexpr FireworkColourPair kFireworkColourPairs[] = {
    {"green", c_lime, c_green},     {"red", c_red, c_purple},         {"blue", c_aqua, c_teal},
    {"yellow", c_yellow, c_orange}, {"purple", c_fuchsia, c_purple},  {"pink", c_fuchsia, c_fuchsia},
    {"orange", c_orange, c_orange}, {"custom1", c_fuchsia, c_lime},   {"custom2", c_yellow, c_aqua},
    {"custom3", c_yellow, c_red},
};

// ---------------------------------------------------------------------------
// The ten patterns. Each opens with a flash and a spray of sparks (`exp`,
// `flare`), then fires its family: in the "Random" form `random_count`
// sparks of the shared type, in the "Colorful" form `colorful_count` of
// each of the rocket's five colours. Patterns 2 (three single sparks), 4 (a
// wedge of 45 degrees) and 9 (a face) have their own steps besides.

enum class FireworkShape : uint8_t { kSpray, kThreeSparks, kWedge, kFace };

struct FireworkPattern {
  const char* number;  // the type text's third word
  FireworkShape shape;
  int exp, flare;
  const char* family;
  int random_count, colorful_count;
  const char* second_family;  // fired after the first (pattern 7)
  int second_random_count, second_colorful_count;
  // A spawned family recoloured with the pair in the "Random" form; a
  // zigzag starts in the middle colour rather than white.
  const char* spawned;
};

inline constexpr FireworkPattern kFireworkPatterns[] = {
    {"1", FireworkShape::kSpray, 25, 3, "1", 100, 20, nullptr, 0, 0, nullptr},
    {"2", FireworkShape::kThreeSparks, 5, 0, "2", 3, 0, nullptr, 0, 0, nullptr},
    {"3", FireworkShape::kSpray, 25, 3, "3", 200, 40, nullptr, 0, 0, nullptr},
    {"4", FireworkShape::kWedge, 3, 1, "4", 24, 5, nullptr, 0, 0, nullptr},
    {"5", FireworkShape::kSpray, 3, 1, "5", 200, 40, nullptr, 0, 0, nullptr},
    {"6", FireworkShape::kSpray, 3, 1, "6", 150, 30, nullptr, 0, 0, nullptr},
    {"7", FireworkShape::kSpray, 3, 1, "7", 100, 20, "7_2", 80, 16, "ghost_1"},
    {"8", FireworkShape::kSpray, 3, 1, "8", 120, 24, nullptr, 0, 0, "zig_1"},
    {"9", FireworkShape::kFace, 3, 1, "9_1", 0, 0, nullptr, 0, 0, nullptr},
    {"10", FireworkShape::kSpray, 3, 1, "10", 20, 4, nullptr, 0, 0, "zig_2"},
};

// The face: a ring of 24 sparks 15 degrees apart, two eyes and a smile.
inline constexpr int kFaceRing = 24;
inline constexpr double kFaceRingStep = 15;
inline constexpr double kFaceEyes[] = {135, 45};
inline constexpr int kFaceSmile = 7;
inline constexpr double kFaceSmileStart = 202.5, kFaceSmileStep = 22.5;

// ---------------------------------------------------------------------------
// Launching.

inline constexpr double kColorfulAfterglowSteps = 240;

// A display's two timers: the short one fires types 2 and 4, the long one
// types 3, 5, 6, 7 and 8.
inline constexpr const char* kDisplayShortTypes[] = {"Firework: Type 2 Random", "Firework: Type 4 Random"};
inline constexpr const char* kDisplayLongTypes[] = {"Firework: Type 3 Random", "Firework: Type 5 Random",
                                                    "Firework: Type 6 Random", "Firework: Type 7 Random",
                                                    "Firework: Type 8 Random"};

}  // namespace game
