// Outlined texts and cooldown rings, drawn with the current target, font
// and alignment.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script draw_text_outline;       // (x, y, text, [outline colour]): a 1-pixel outline
extern const Script draw_text_outline_bold;  // (x, y, text, [outline colour]): a 2-pixel outline
// (x, y, value, max, colour, radius, alpha, thickness, start angle): the part
// value / max of a ring, counter-clockwise from the start angle.
extern const Script draw_donut;

// The most characters shown of a name the server gives (a player's, a
// circle's, a title, a room's, a chat line's sender): a longer one is cut to
// this many before it is measured, drawn or written to the debug console, so
// that it costs what a name does.
constexpr int kMostNameCharacters = 64;
// `name` as text, cut to kMostNameCharacters characters.
Value shown_name(const Value& name);
}  // namespace game
