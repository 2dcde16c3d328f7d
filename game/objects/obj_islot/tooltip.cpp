// The equipment slot under the pointer: raised above its neighbours,
// outlined (red while an item is dragged, yellow over an item), and for an
// item the tool tip: name, description, the weapon's four ranks as charts
// or rows of dots, the traits, and the sell price in a shop.
#include <array>

#include "objects/obj_islot/islot.h"
#include "scripts/formatting.h"
#include "scripts/item_colours.h"
#include "scripts/items.h"
#include "scripts/text_drawing.h"
#include "systems/game_code.h"
#include "systems/item_slots.h"
#include "systems/item_tooltip.h"

namespace game {

GAME_VARS(focus, gui, moving, name, sprite, init, traits, idesc, dx, dy, morey, tooltipd, txt, t, trtxt, shopping, pcol,
          pcol1, ecol, ecol1, ccol, ccol1, acol, acol1);

namespace {

struct Rank {
  const char* field;
  int32_t icon;
  const Var& ring;  // the ring and the digit's outline
  const Var& text;  // the digit
};
const std::array<Rank, 4> kRanks = {{{"power_rank", spr_tooltip_power, pcol, pcol1},
                                     {"energy_rank", spr_tooltip_energy, ecol, ecol1},
                                     {"cd_rank", spr_tooltip_cd, ccol, ccol1},
                                     {"aspeed_rank", spr_tooltip_aspeed, acol, acol1}}};

// A rank's colours are those of a reference item's grade.
const char* RankColourKey(const Value& rank) {
  static const char* const kKeys[] = {"spr_shoddysword", "spr_whip", "spr_rapier", "spr_classicsword",
                                      "spr_bithat"};
  const Value number = rank.IsString() ? real(rank) : rank;
  for (int n = 1; n <= 5; ++n) {
    if (number == n) return kKeys[n - 1];
  }
  return "spr_newspaper";
}

bool IsWeapon(Me me) { return get_item_info(me[sprite], "type") == "Weapon"; }

// The chart style: four icons, each over a ring in its rank's colour with
// the rank's digit inside.
void DrawRankCharts(Me me, const Value& height) {
  draw_set_circle_precision(64);
  for (const Rank& rank : kRanks) {
    const char* key = RankColourKey(get_item_info(me[sprite], rank.field));
    me[rank.ring] = item_text_color(key, "name2");
    me[rank.text] = item_text_color(key, "name1");
  }
  for (int k = 0; k < 4; ++k) draw_sprite(kRanks[k].icon, 0, me[dx] - 65 + 43 * k, me[dy] + 59 + height);
  for (int k = 0; k < 4; ++k) {
    const Value value = get_item_info(me[sprite], kRanks[k].field);
    draw_donut(me[dx] - 65 + 43 * k - 1, me[dy] + 75 + height + string_height(value) / 2, 5, 5, me[kRanks[k].ring],
               12, 0.8, 3, 90);
  }
  for (int k = 0; k < 4; ++k) {
    const Value value = get_item_info(me[sprite], kRanks[k].field);
    draw_set_colour(me[kRanks[k].text]);
    draw_text_outline_bold(me[dx] - 65 + 43 * k - string_width(value) / 2, me[dy] + 75 + height, string(value),
                           me[kRanks[k].ring]);
  }
}

// The row styles: an icon and a dot per rank step; style 3 first lays out
// all five places empty.
void DrawRankRows(Me me, const Value& height, bool withPlaces) {
  auto rowY = [&](int k) { return me[dy] + 59 + 18 * k + height; };
  if (withPlaces) {
    for (int j = 0; j < 5; ++j) {
      for (int k = 0; k < 4; ++k) draw_sprite(spr_tooltip_nofill, 0, me[dx] - 48 + 14 * j, rowY(k));
    }
  }
  for (int k = 0; k < 4; ++k) {
    draw_sprite(kRanks[k].icon, 0, me[dx] - 68, rowY(k));
    // Past five the dots would leave the box; a rank is 1 to 5.
    for (int i = 0; i < 5 && i < real(get_item_info(me[sprite], kRanks[k].field)); ++i) {
      draw_sprite(spr_tooltip_fill, 0, me[dx] - 48 + 14 * i, rowY(k));
    }
  }
}

void DrawTraits(Me me, const Value& height) {
  draw_set_colour(me[txt]);
  if (array_height_2d(me[traits]) > 0) {
    draw_text(me[dx] - 75, me[dy] + 51 + me[morey] + height, "Traits");
    for (me[t] = 0; me[t] < array_height_2d(me[traits]); me[t] += 1) {
      const Value traitRows = me[traits];
      const Value grade = traitRows.at(me[t].Int(), 0);
      me[trtxt] = join("", {grade}) + " " + join("", {traitRows.at(me[t].Int(), 1)});
      draw_set_colour(item_text_color(grade, "trait1"));
      draw_text_outline_bold(me[dx] - 75,
                             me[dy] + 66 + me[morey] + height + me[t] * (string_height(me[trtxt]) + 3), me[trtxt],
                             item_text_color(grade, "trait2"));
    }
  }
  draw_set_colour(0);
}

void DrawSellPrice(Me me, const Value& height) {
  const Value line = Value("Sells for ") + string(format_commas(get_item_info(me[sprite], "sells")));
  const Value n = array_height_2d(me[traits]);
  draw_text(me[dx] + 83 - string_width(line),
            me[dy] + 58 + me[morey] + height + n * (string_height("Traits") + 3), line);
}

}  // namespace

void DrawSlotHover(Me me) {
  if (!(PointerOnSlot(me) && WholeAbove0(me[focus]))) {
    me[depth] = global[gui] == "inventory" ? -10000 : -9998;
    return;
  }
  me[depth] = -10001;
  DrawHoverOutline(me);
  if (me[name] == "open") return;
  if (!me[init]) {
    me[traits] = get_item_info(me[sprite], "traits");
    me[idesc] = ItemDescription(me[sprite]);
  }
  AnchorToolTip(me);
  const Value style = of(obj_client)[tooltipd];
  const bool weapon = IsWeapon(me);
  me[morey] = weapon && style == 1 ? 48 : weapon && (style == 2 || style == 3) ? 75 : 0;
  const Value height = DescriptionHeight(me);
  const Value rows = array_height_2d(me[traits]);
  DrawToolTipTop(me, 70 + me[morey] + height + rows * (3 + string_height("Traits")));
  if (style == 1 && weapon) {
    DrawRankCharts(me, height);
  } else if (style == 2 && weapon) {
    DrawRankRows(me, height, false);
  } else if (style == 3 && weapon) {
    DrawRankRows(me, height, true);
  }
  DrawTraits(me, height);
  if (of(obj_player)[shopping]) DrawSellPrice(me, height);
  draw_set_font(font_smallfont_8);
}

}  // namespace game
