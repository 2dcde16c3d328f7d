// The numbers the server writes into its texts ("room-x-y", a setting as
// "0.6"), and the ranges a world can use them in. The message frame checks
// them beside the layout, before the handler runs: a message holding one
// that no world can use (not finite, or out of its kind's range) is
// dropped whole with one debug line, as a malformed one is, so that none
// of it is applied. The table of the server's messages names each
// message's numbers (message_table_numbers.h); the ranges are here alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/game_api.h"
#include "systems/messages.h"

namespace game {

// What a number means in the world, which sets the range it may lie in: a
// range refuses only what no world sends (docs/GAME_CODE.md says why for
// each), and what can only harm past some size is bounded where it is used.
enum class WorldNumber : uint8_t {
  // A place in a room, x or y: within 2^32 pixels of the origin either
  // way, as far as the places the server sends in u32 fields reach (a
  // place a client reported left of 0 comes back from the server as 2^32
  // less its distance; the world room is 90,000 by 10,000). An instance
  // keeps its place in single precision: from about 1.8e19 on, the squared
  // distance to anything overflows it and the nearest-instance query finds
  // nothing at all, and past 3.4e38 the place is infinite.
  kPlace,
  // A speed or a jump the world sets, in pixels a step (its movement
  // settings, the dash's and the potions' speeds, the monster table's, a
  // monster's push or a seed's throw): at most 1000 either way, the most a
  // mover's pixel loops cover in one step (world/movers.h). No item adds to
  // them.
  kSpeed,
  // The world's gravity setting g, the fall speed gained each step: 0 to
  // 100. Below 0 every falling thing (merchants, tombstones, drops) rises
  // faster each step without end; above 100 the staged fall's pull,
  // g - g * g / 100, turns upwards.
  kGravity,
  // A facing, -1 left and 1 right: -1 to 1. It is also the horizontal
  // scale an instance is drawn and measured at: a scale far past 1 gives
  // a box as wide as the world, and a precise collision test walks every
  // pixel two such boxes share.
  kFacing,
  // The speed of a monster kind's attack animation, in frames a step: at
  // most 1000 either way. No sprite of the game has more than 64 frames.
  kAnimationSpeed,
  // What a speed is multiplied by (the speed of a player soaked by water):
  // at most 100 either way. The water's soak has seven levels.
  kSpeedFactor,
  // A player's own speed, jump, gravity (the share in percent of the
  // world's gravity it does not feel) or attack speed, which its items add
  // to, or a knock it takes, which hits add to: any finite number. The
  // items' ladders have no top (a gravity of -12.01 is a "Hyper" heavy
  // foot), and an agility of a u16 leaps at over 8000 pixels a step. Every
  // pixel loop makes at most 1000 passes a step, and a stepping loop's pass
  // moves at most 1000 pixels (world/movers.h), whatever the speed.
  kPlayerMotion,
};

struct NumberRange {
  double least;
  double most;
};
NumberRange range_of(WorldNumber kind);

// Whether `value` is finite and within the kind's range.
bool fits_the_world(WorldNumber kind, double value);

// One number a text carries: the whole text (word 0) or its word-th field
// between `delimiter`s (counted as get_word counts them), read as `real`
// reads it; `name` says what it is in the debug line of a message dropped
// for it.
struct NumberInField {
  uint8_t word;
  char delimiter;
  WorldNumber kind;
  const char* name;
};

// Whether the number `field` names in `text` fits the world; otherwise
// `problem` says why ("its gravity (-1e+308) lies outside 0 to 100", "its
// gravity (nan) is not finite").
bool field_fits_the_world(const NumberInField& field, const Value& text, std::string* problem);

// The movement settings as the session start lists them, fields 1 to 5 of
// its ":"-separated settings text; PLAYERS_ONLINE_INFO sends the same
// five as texts 1 to 5.
inline constexpr NumberInField kMovementSettingNumbers[] = {{1, ':', WorldNumber::kSpeed, "agi_base"},
                                                            {2, ':', WorldNumber::kSpeed, "agi"},
                                                            {3, ':', WorldNumber::kSpeed, "jump"},
                                                            {4, ':', WorldNumber::kSpeed, "leap"},
                                                            {5, ':', WorldNumber::kGravity, "gravity"}};

// The x and y of a place written "room-x-y" (a spawn point, a warp).
inline constexpr NumberInField kPlaceNumbers[] = {{2, '-', WorldNumber::kPlace, "place's x"},
                                                  {3, '-', WorldNumber::kPlace, "place's y"}};

// The sideways and upward push of a knock written "x:y" (a hit, a
// knock-back), in pixels a step, which adds to the player's knock-back.
inline constexpr NumberInField kKnockNumbers[] = {{1, ':', WorldNumber::kPlayerMotion, "knock's x"},
                                                  {2, ':', WorldNumber::kPlayerMotion, "knock's y"}};

// When a text carries its number: always (text 0), or only when the
// message's text `text` is one of `words` (with `unless`, none of them),
// as a handler that reads the number only for some actions does.
struct WhenText {
  uint8_t text = 0;
  std::span<const std::string_view> words = {};
  bool unless = false;
};

// One number a message carries: in its n-th text (from 1), or, for the
// rows of a counted group, in the n-th text of each row.
struct NumberInText {
  uint8_t text;
  NumberInField field;
  WhenText when = {};
};

// Whether every number of `numbers` in the message fits the world; its
// layout has been checked (Incoming::fields_end) and nothing read yet.
bool numbers_fit_the_world(std::span<const NumberInText> numbers, const Incoming& in, std::string* problem);

// The numbers in the rows of a message whose layout lays `leading` texts,
// then a counted group of rows of `per_row` texts each, and no text after
// them: each row's n-th text is checked for `rows`' numbers of text n
// ("its speed in row 3 (2e+05) lies outside -1000 to 1000"). Its layout
// has been checked and nothing read yet.
struct RowNumbers {
  std::span<const NumberInText> numbers;
  size_t leading;
  size_t per_row;
};
bool rows_fit_the_world(const RowNumbers& rows, std::string_view layout, const Incoming& in, std::string* problem);

}  // namespace game
