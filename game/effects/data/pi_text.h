// The text of pi the pi trail skin drops, digit by digit: "3." and the
// first million decimals (1,000,002 characters), written at build time by
// tools/pidigits.
#pragma once

#include <cstddef>

namespace game {

inline constexpr size_t kPiTextLength = 1000002;
extern const char kPiText[];

}  // namespace game
