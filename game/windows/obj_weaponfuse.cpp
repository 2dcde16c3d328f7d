// The weapon fusion window: three weapons of one kind in a column (put in by
// the inventory's equipment slots while weapon fusion is on), the fusion's
// preview with the five fuse traits it may give, and the "FUSE" button,
// which asks for a confirmation; the prompt's yes sends the fusion. A right
// click takes a weapon out and closes the gap. The client shows the window
// while its `weaponfusing` flag is set.
#include <iterator>

#include "hud/prompt.h"
#include "inventory/item_slots.h"
#include "items/item_colours.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "text/words.h"
#include "windows/dragged_window.h"
#include "windows/fusion_window.h"

namespace game {

GAME_VARS(moving, newx, newy, weapon_1, weapon_2, weapon_3, slot_1, slot_2, slot_3, wep1_base, wep2_base, wep3_base,
          startx, starty, color_impatient, color_lightweight, color_mighty, color_piercing, color_swift);

namespace {

// The three positions, top to bottom: the weapon's key (0 when empty), the
// id of the inventory slot it came from (-1 when empty), and the top of its
// 40 x 40 box, y + this.
struct Position {
  const Var& weapon;
  const Var& slot;
  double top;
};
const Position kPositions[] = {{weapon_1, slot_1, 98}, {weapon_2, slot_2, 194}, {weapon_3, slot_3, 290}};

// A position is empty while it holds the number 0; any text fills it.
bool NoWeapon(const Value& weapon) { return weapon.IsNumber() && weapon == 0; }

void Clear(Me me, const Position& p) {
  me[p.weapon] = 0;
  me[p.slot] = -1;
}

// The positions below an emptied one move up, so the filled ones stay first.
void EmptyAndMoveUp(Me me, size_t emptied) {
  Clear(me, kPositions[emptied]);
  for (size_t k = emptied + 1; k < std::size(kPositions); ++k) {
    if (NoWeapon(me[kPositions[k].weapon])) continue;
    me[kPositions[k - 1].weapon] = me[kPositions[k].weapon];
    me[kPositions[k - 1].slot] = me[kPositions[k].slot];
    Clear(me, kPositions[k]);
  }
}

// "FUSE" asks only for three weapons of one base (the second word of the
// key split at "_").
void PressWeaponFuse(Me me) {
  me[wep1_base] = get_word(me[weapon_1], 2, kUnderscore);
  me[wep2_base] = get_word(me[weapon_2], 2, kUnderscore);
  me[wep3_base] = get_word(me[weapon_3], 2, kUnderscore);
  for (const Position& p : kPositions) {
    if (NoWeapon(me[p.weapon])) return;
  }
  if (!(me[wep1_base] == me[wep2_base] && me[wep2_base] == me[wep3_base])) return;
  prompt("yesno", "Fusing weapons will remove the original three.", "Are you sure?", 0, 20, 0, "weaponfuse1",
         string(me[weapon_1]) + ":" + string(me[weapon_2]) + ":" + string(me[weapon_3]), "g");
}

}  // namespace

GAME_EVENT(obj_weaponfuse, Create, 0) {
  OpenFusionWindow(me);
  for (const Position& p : kPositions) Clear(me, p);
  SetFusionTraitColours(me);
}

GAME_EVENT(obj_weaponfuse, Step, 0) {
  if (!me[visible]) {
    for (const Position& p : kPositions) Clear(me, p);
    return;
  }
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (FusionWindowLeftButton(me, mx, my, 360, 293)) PressWeaponFuse(me);
  if (mouse_check_button_released(2)) {
    for (size_t k = 0; k < std::size(kPositions); ++k) {
      if (InBox(mx, my, me[x] + 71, me[y] + kPositions[k].top, 40, 40)) {
        EmptyAndMoveUp(me, k);
        break;
      }
    }
  }
  // The pointer holds the window 180 pixels in and 10 down.
  if (me[moving]) DragToPointer(me, 180, 363, 10, 403);
}

// ---------------------------------------------------------------------------
// GUI draw: the weapons, and with three the preview and the button

namespace {

struct FuseTrait {
  const char* name;
  const Var& outline;
  const char* effect;
};
const FuseTrait kFuseTraits[] = {{"Impatient", color_impatient, "25% Lower Cooldown"},
                                 {"Lightweight", color_lightweight, "25% Less Stamina Usage"},
                                 {"Mighty", color_mighty, "25% More Base Power"},
                                 {"Piercing", color_piercing, "100% More Targets"},
                                 {"Swift", color_swift, "25% Quicker Attacking"}};

// A line centred on x + 269 by its own (unrounded) half width.
Value CentredAt(const Value& X, const Value& text) { return X + 269 - string_width(text) / 2; }

// The result: "??? " and the plain weapon's name (the key "spr_" + the
// base), in the colours of the first weapon's own name.
void DrawResultLabel(Me me, const Value& X, const Value& Y) {
  const Value weapon = me[weapon_1];
  const Value label = join("", {"??? ", get_item_info(join("", {"spr_", get_word(weapon, 2, kUnderscore)}), "name")});
  draw_set_colour(item_text_color(weapon, "name1"));
  draw_text_outline_bold(CentredAt(X, label), Y + 82, label, item_text_color(weapon, "name2"));
}

void DrawPreview(Me me, const Value& X, const Value& Y) {
  DrawSpriteIfAny(asset_get_index(me[weapon_3]), 0, X + 91, Y + 310);
  draw_sprite(spr_ui_weaponfuse_result, 0, X + 269, Y + 118);
  draw_set_font(font_smallfont_8s);
  DrawResultLabel(me, X, Y);
  draw_set_font(font_smallfont_8s);
  draw_set_colour(16777215);
  for (size_t k = 0; k < std::size(kFuseTraits); ++k) {
    const Value top = Y + 150 + 35 * double(k);
    draw_text_outline_bold(X + 205, top, kFuseTraits[k].name, me[kFuseTraits[k].outline]);
    draw_text(X + 215, top + 15, kFuseTraits[k].effect);
  }
  draw_text(CentredAt(X, "Resulting fuse is random"), Y + 329, "Resulting fuse is random");
  draw_text(CentredAt(X, "from the options above"), Y + 340, "from the options above");
  DrawFuseButton(me, X + 293, Y + 363);
  draw_set_font(font_welcome);
}

}  // namespace

GAME_EVENT(obj_weaponfuse, Draw, 64) {
  const Value X = me[x], Y = me[y];
  draw_sprite(spr_ui_weaponfuse, 0, X, Y);
  me[startx] = X;
  me[starty] = Y;
  DrawFusionTitle(me, "Fusing Weapons");
  if (!NoWeapon(me[weapon_1])) DrawSpriteIfAny(asset_get_index(me[weapon_1]), 0, X + 91, Y + 118);
  if (!NoWeapon(me[weapon_2])) DrawSpriteIfAny(asset_get_index(me[weapon_2]), 0, X + 91, Y + 214);
  if (!NoWeapon(me[weapon_3])) DrawPreview(me, X, Y);
}

}  // namespace game
