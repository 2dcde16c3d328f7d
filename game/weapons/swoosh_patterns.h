// The pattern weapon skins: the swoosh of an attack frame filled with the
// skin's pattern.
#pragma once

#include "core/game_api.h"

namespace game {

// () -> 0. On the calling player: the pattern of the worn skin (by the word
// its name holds: rainbow, gift, dirt, donut, redy, justred; none leaves
// the pattern plain white) cut to the shape of `iticipf_swoosh_sprite`,
// mirrored by `sd`, drawn over a 320 x 320 square centred on the player. It
// composes on the player's `iticipf_surface` and `iticipf_surface2`, makes
// them where they are missing and keeps them; a swoosh that names no sprite
// leaves the square empty.
extern const Script wsfiti_draw;

}  // namespace game
