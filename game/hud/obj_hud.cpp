// The heads-up display of the world room: the player's frame with its
// health, energy and experience bars, the value texts and the level, the
// remix notice, and the row of option buttons that open and close the
// game's windows. It keeps nothing of its own between frames; everything it
// shows is read afresh from the player, the client and the windows.
#include <optional>

#include "inventory/item_slots.h"
#include "login/login_messages.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/formatting.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(ping, online, gui_display, connected, sounds, storage, server_debugging, claims, claim_start, selected,
          fadein, fadeout, fadealpha, level, hp, realhpmax, nrg, realnrgmax, xp, xpmax, credits, statpoints, possessed,
          hpfill1, hpfill, nrgfill1, nrgfill, xpfill1, xpfill, hpt, hpx, nrgt, nrgx, nbgh, nbge, buff);
GAME_VAR_AS(remix_active, "_remix_active");
GAME_VAR_AS(remix_texttime, "_remix_texttime");

namespace {

// ---------------------------------------------------------------------------
// The option buttons

enum class Row { Stats, Inventory, Abilities, Claims, Collection, Settings, Debug };

struct OptionButton {
  Row row;
  double left, right;  // the hit area: left <= x < right, 46 <= y < 77
  int32_t window;
  double spriteX;
  int32_t pressed, unpressed;
  const char* pressedSkin;  // the skinned name bases; none for the collection
  const char* unpressedSkin;
};

constexpr OptionButton kButtons[] = {
    {Row::Stats, 258, 297, obj_stats, 257, spr_options_stats_press, spr_options_stats_nopress,
     "spr_options_stats_press", "spr_options_stats_nopress"},
    {Row::Inventory, 298, 337, obj_inventory, 297, spr_options_inv_press, spr_options_inv_nopress,
     "spr_options_inv_press", "spr_options_inv_nopress"},
    {Row::Abilities, 338, 377, obj_abilitymenu, 337, spr_options_ability_press, spr_options_ability_nopress,
     "spr_options_ability_press", "spr_options_ability_nopress"},
    {Row::Claims, 378, 417, obj_claim, 377, spr_options_claim_press, spr_options_claim_nopress,
     "spr_options_claim_press", "spr_options_claim_nopress"},
    {Row::Collection, 417, 457, obj_collection, 417, spr_options_collection_press, spr_options_collection_nopress,
     nullptr, nullptr},
    {Row::Settings, 457, 497, obj_settings, 457, spr_options_settings_press, spr_options_settings_nopress,
     "spr_options_settings_press", "spr_options_settings_nopress"},
};
constexpr double kButtonTop = 46, kButtonBottom = 77;

// The undrawn debug button over the level badge.
constexpr double kDebugLeft = 172, kDebugRight = 208, kDebugTop = 12, kDebugBottom = 40;

bool Within(const Value& v, double low, double high) { return v >= low && v < high; }

// The row under the pointer: the first whose half-open area holds it.
std::optional<Row> RowAt(const Value& mx, const Value& my) {
  if (Within(my, kButtonTop, kButtonBottom)) {
    for (const OptionButton& b : kButtons) {
      if (Within(mx, b.left, b.right)) return b.row;
    }
  }
  if (Within(mx, kDebugLeft, kDebugRight) && Within(my, kDebugTop, kDebugBottom)) return Row::Debug;
  return std::nullopt;
}

void Flip(int32_t window) { of(window)[visible] = of(window)[visible] ? 0 : 1; }

void Press(Row row) {
  switch (row) {
    case Row::Stats: Flip(obj_stats); break;
    case Row::Inventory:
      // While the storage is open the button only opens the inventory.
      of(obj_inventory)[visible] = whole(of(obj_inventory)[visible]) > 0 && !of(obj_client)[storage] ? 0 : 1;
      break;
    case Row::Abilities: Flip(obj_abilitymenu); break;
    case Row::Claims:
      if (of(obj_claim)[visible]) {
        of(obj_claim)[visible] = 0;
      } else {
        of(obj_claim)[visible] = 1;
        of(obj_claim)[claim_start] = 0;
        of(obj_claim)[selected] = -1;
      }
      break;
    case Row::Collection: Flip(obj_collection); break;
    case Row::Settings:
      // A shown panel fades itself out; its `visible` is its own to clear.
      if (of(obj_settings)[visible]) {
        of(obj_settings)[fadeout] = 1;
      } else {
        of(obj_settings)[visible] = 1;
        of(obj_settings)[fadein] = 1;
        of(obj_settings)[fadealpha] = 0;
      }
      break;
    case Row::Debug: break;
  }
}

}  // namespace

GAME_EVENT(obj_hud, Create, 0) {
  of(obj_client)[ping] = 0;
  of(obj_client)[online] = 0;
  auto_ping();
}

GAME_EVENT(obj_hud, Step, 0) {
  if (!is_true(global[gui_display])) return;
  const std::optional<Row> row = RowAt(window_mouse_get_x(), window_mouse_get_y());
  if (!row || !mouse_check_button_pressed(mb_left)) return;
  if (*row == Row::Debug) {
    if (of(obj_client)[server_debugging] == "true") {
      Outgoing request(to_server::SERVER_DEBUG_REQUEST);
      me[buff] = request.buffer();
      request.send();
    }
    return;
  }
  Press(*row);
  if (is_true(global[sounds])) audio_play_sound(click1, 5, false);
}

// ---------------------------------------------------------------------------
// GUI draw

namespace {

// value / maximum, each read as a number; an empty bar (0) when the maximum
// is 0 or no number, so a player whose maxima have not arrived draws one.
Value Fraction(const Value& value, const Value& maximum) {
  const Value top = real(maximum);
  if (!top.IsNumber() || top == 0) return 0;
  const double f = real(value).Real() / top.Real();
  return std::isfinite(f) ? f : 0;
}

void DrawFrame(Me me, const Value& suffix) {
  const bool top = of(obj_player)[level] >= 100;
  DrawSpriteIfAny(SkinnedSprite(top ? "spr_hud100" : "spr_hud", suffix), -1, me[x], me[y]);
}

void DrawExperienceOrCredits(Me me) {
  const auto player = of(obj_player);
  if (player[level] < 100) {
    if (player[xp] > 0) {
      me[xpfill1] = Fraction(player[xp], player[xpmax]);
      me[xpfill] = floor(200 * me[xpfill1]);
    } else {
      me[xpfill] = 0;
    }
    draw_set_colour(65535);
    draw_rectangle(12, 82, 12 + me[xpfill] - 1, me[y] + 86, false);
  } else {
    draw_set_colour(0);
    draw_set_font(font_smallfont_8);
    // Until the player's credits have arrived there is no amount to show.
    if (player[credits].get().IsNumber()) draw_text(35, 73, format_commas(player[credits]));
  }
}

// One bar: its faint full length, then its fill.
void DrawBar(Me me, double top, const Value& fill) {
  draw_set_alpha(0.08);
  draw_rectangle(12, top, 211, me[y] + top + 17, false);
  draw_set_alpha(1);
  draw_rectangle(12, top, 12 + fill - 1, me[y] + top + 17, false);
}

// A value right-aligned to x 210 over its light box.
void DrawValue(const Value& text, const Value& width, double top, const Value& box, bool shown) {
  draw_set_colour(box);
  draw_set_alpha(0.8);
  if (shown) draw_roundrect(210 - width - 3, top, 210, top + string_height(text), false);
  draw_set_colour(0);
  draw_set_alpha(1);
  if (shown) draw_text(210 - width, top + 2, text);
}

void DrawValues(Me me) {
  const auto player = of(obj_player);
  draw_set_font(font_hud_bars);
  draw_set_colour(0);
  me[hpt] = string(player[hp]);
  me[hpx] = string_width(me[hpt]);
  DrawValue(me[hpt], me[hpx], 32, me[nbgh], !player[possessed]);
  me[nrgt] = string(player[nrg]);
  me[nrgx] = string_width(me[nrgt]);
  DrawValue(me[nrgt], me[nrgx], 54, me[nbge], true);
  draw_text(45, 4, string(player[level]));
}

// The collection button has no skinned pictures: it keeps its plain ones.
void DrawButton(const OptionButton& b, const Value& suffix) {
  const bool pressed = bool(of(b.window)[visible]);
  if (b.pressedSkin == nullptr) {
    draw_sprite(pressed ? b.pressed : b.unpressed, 0, b.spriteX, kButtonTop);
  } else {
    DrawSpriteIfAny(SkinnedSprite(pressed ? b.pressedSkin : b.unpressedSkin, suffix), 0, b.spriteX, kButtonTop);
  }
}

void DrawBadge(bool shown, double at, const Value& suffix) {
  if (shown) DrawSpriteIfAny(SkinnedSprite("spr_options_notification", suffix), 0, at, 67);
}

}  // namespace

GAME_EVENT(obj_hud, Draw, 64) {
  if (!(WholeAbove0(global[connected]) && WholeAbove0(global[gui_display]))) return;
  const auto player = of(obj_player);
  // A skin's pictures the game lacks draw nothing; no skin (or one not yet
  // known) draws the plain ones.
  const Value suffix = GuiSkinSuffix();
  DrawFrame(me, suffix);
  if (of(obj_client)[remix_active]) {
    draw_set_font(font_smallfont_8s);
    draw_set_colour(0);
    draw_text_outline(170, 5, join("", {"Remix: ", of(obj_client)[remix_texttime]}), 16777215);
  }
  me[hpfill1] = Fraction(player[hp], player[realhpmax]);
  me[hpfill] = floor(200 * me[hpfill1]);
  me[nrgfill1] = Fraction(player[nrg], player[realnrgmax]);
  me[nrgfill] = floor(200 * me[nrgfill1]);
  DrawExperienceOrCredits(me);
  draw_set_colour(255);
  me[nbgh] = merge_colour(0, 16777215, 0.8);
  DrawBar(me, 32, me[hpfill]);
  draw_set_colour(65280);
  me[nbge] = merge_colour(65280, 16777215, 0.7);
  DrawBar(me, 54, me[nrgfill]);
  DrawValues(me);
  for (const OptionButton& b : kButtons) {
    DrawButton(b, suffix);
    if (b.row == Row::Stats) DrawBadge(player[statpoints] > 0, 289, suffix);
    if (b.row == Row::Claims) DrawBadge(array_height_2d(global[claims]) > 0, 409, suffix);
  }
}

}  // namespace game
