// Splitting the game's delimited texts: field n of a text whose fields are
// separated by one character, and a run of space-separated words.
#pragma once

#include "core/game_api.h"

namespace game {
// (text, field number from 1, delimiter code) -> the field, or the real 0
// when there is none. A text without the delimiter comes back whole. Works
// its position in the caller's `s`.
extern const Script get_word;
// (text, first, last) -> " word" for each word from first to last + 1.
extern const Script get_word_range;
}  // namespace game
