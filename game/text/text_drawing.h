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
}  // namespace game
