// What the hat and weapon fusion windows share: the first state, the left
// button (the grab by the top strip and the press on "FUSE"), the title,
// the "FUSE" button (a 60 x 30 face over a shadow 2 pixels wider and taller,
// whose pointer box starts one pixel inside the face), and the trait lines.
// The windows differ in width: the strip, the button and the drag follow it.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The window's first state: at (200, 200), hidden and not dragged
// (`moving`, `newx`, `newy`), the button's three colours, and the button
// tested where the window stands until it is first drawn (`startx`,
// `starty`).
void OpenFusionWindow(Me me);

// The left button over the window: a press on its top strip (`width` x 70)
// grabs it, and a release lets it go. True for a press on "FUSE", whose face
// is `button_left` right of and 363 below the window's last drawn corner.
bool FusionWindowLeftButton(Me me, const Value& mx, const Value& my, double width, double button_left);

// The button's three colours, as the windows' creation sets them.
void SetFuseButtonColours(Me me);

// Whether the pointer is over the button whose face has its top-left
// corner at (left, top): left + 1 < mx < left + 61, top < my < top + 30.
bool OnFuseButton(const Value& mx, const Value& my, const Value& left, const Value& top);

// The title in black over a faint copy one pixel right and down, at (x + 6,
// y + 6) of the window's last drawn place.
void DrawFusionTitle(Me me, const char* title);

// The button with its face at (left, top); hovered, its face lightens.
void DrawFuseButton(Me me, const Value& left, const Value& top);

// A trait array's lines (tier and name), each centred on `centre` in its
// tier's colours, the first with its top at `top` + 3; `rows` counts them.
void DrawTraitRows(Me me, const Value& traits, const Var& rows, const Value& centre, const Value& top);

}  // namespace game
