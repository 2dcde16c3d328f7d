// The game's windows, one row each: everything the game does to its windows
// as a whole reads this table (gui_windows.h), so a new window is one row
// here and its own folder.
#pragma once

#include <cstdint>

#include "core/game_api.h"
#include "game_assets.h"

namespace game {

// What Escape and close_gui do to a window.
enum class Closing : uint8_t {
  kStays,           // neither touches it: the HUD's bars, emotes, potions, the prompt
  kHidden,          // both hide it (visible = false)
  kHiddenByEscape,  // Escape hides it, close_gui leaves it as it is: the hybrid boosts
  kShoppingEnds,    // the store is open exactly while the player shops: the shopping ends
};

// How a window takes part when one is grabbed by its title strip. The
// grabbed window comes to the front (depth -10000) and pushes the others
// back to -9999.
enum class Stacking : uint8_t {
  kApart,         // takes no part
  kStacks,        // comes to the front when grabbed, is pushed back when another is
  kStaysInFront,  // the combo bar: comes to the front when grabbed and stays there; it belongs to
                  // the HUD, which the windows leave as it is (no window's grab or closing touches it)
};

struct GameWindow {
  int32_t object;
  Closing closing;
  // Hidden while the emote window is held open in the other windows' place
  // (the store: the shopping ends): the inventory, the windows the HUD's
  // buttons open and the store; the windows opened elsewhere stay.
  bool givesWayToEmotes;
  // Made by the client's creation at (0, 0), after the circle shop's lists;
  // the others are made where their owners place them.
  bool madeByTheClient;
  // While its `moving` is set, the game window is not dragged by its top
  // strip (the inventory drags by `dragging` and so never holds it).
  bool holdsTheGameWindow;
  Stacking stacking;
  // What a grab writes into the global `gui`; the window follows the
  // pointer only while `gui` still names it. "" for a window that stacks not.
  const char* grabName;
};

// In the order Escape, close_gui and the emote window hide them and the
// client makes them.
inline constexpr GameWindow kGameWindows[] = {
    // object        closing                 emotes client holds  stacking                grab name
    {obj_inventory, Closing::kHidden, true, false, true, Stacking::kStacks, "inventory"},
    {obj_store, Closing::kShoppingEnds, true, false, true, Stacking::kApart, ""},
    {obj_stats, Closing::kHidden, true, false, true, Stacking::kStacks, "stats"},
    {obj_abilitymenu, Closing::kHidden, true, false, true, Stacking::kStacks, "ability"},
    {obj_claim, Closing::kHidden, true, false, true, Stacking::kStacks, "claim"},
    {obj_mycircle, Closing::kHidden, false, false, false, Stacking::kApart, ""},
    {obj_circleshop, Closing::kHidden, false, true, false, Stacking::kApart, ""},
    {obj_hatfuse, Closing::kHidden, false, true, false, Stacking::kApart, ""},
    {obj_weaponfuse, Closing::kHidden, false, true, false, Stacking::kApart, ""},
    {obj_circlecomp, Closing::kHidden, false, true, false, Stacking::kApart, ""},
    {obj_hybrid, Closing::kHiddenByEscape, false, false, false, Stacking::kApart, ""},
    {obj_collection, Closing::kHidden, false, false, false, Stacking::kApart, ""},
    {obj_combo, Closing::kStays, false, false, true, Stacking::kStaysInFront, "combo"},
};

}  // namespace game
