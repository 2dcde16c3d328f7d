#include "inventory/item_tooltip.h"

#include <array>

#include "items/item_colours.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(sprite, idesc, dx, dy, bgc1, bgc2, desc1, desc2, txt, traits, morey, tooltipd, t, trtxt, shopping, pcol,
          pcol1, ecol, ecol1, ccol, ccol1, acol, acol1, pfadx, efadx, cfadx, afadx);

Value ItemDescription(const Value& key) {
  const Value info = get_item_info(key, "info");
  return string_length(info) > 0 ? info : Value("Game Item");
}

void AnchorToolTip(Me me) {
  me[dx] = window_mouse_get_x() - 86;
  me[dy] = window_mouse_get_y() - 10;
  draw_set_font(font_smallfont_8s);
}

Value DescriptionHeight(Me me) { return string_height_ext(me[idesc], 14, 140); }

void DrawToolTipTop(Me me, const Value& bottom) {
  const Value left = me[dx];
  const Value top = me[dy];
  me[bgc1] = make_colour_rgb(199, 216, 255);
  me[bgc2] = 0;
  draw_set_colour(me[bgc2]);
  draw_rectangle(left - 86, top + 10, left + 86, top + bottom, true);
  draw_set_colour(me[bgc1]);
  draw_rectangle(left - 85, top + 11, left + 85, top + bottom - 1, false);
  const Value key = me[sprite];
  draw_set_colour(item_text_color(key, "name1"));
  draw_text_outline_bold(left - 75, top + 15, get_item_info(key, "name"), item_text_color(key, "name2"));
  me[desc1] = make_colour_rgb(72, 90, 132);
  me[desc2] = make_colour_rgb(149, 178, 252);
  me[txt] = make_colour_rgb(30, 33, 49);
  const Value height = DescriptionHeight(me);
  draw_set_colour(me[desc1]);
  draw_line(left - 81, top + 35, left + 80, top + 35);
  draw_set_colour(me[desc2]);
  draw_rectangle(left - 80, top + 36, left + 80, top + 46 + height, false);
  draw_set_colour(me[desc1]);
  draw_line(left - 81, top + 47 + height, left + 80, top + 47 + height);
  draw_set_colour(me[txt]);
  draw_text_ext(left - 75, top + 41, me[idesc], 14, 140);
}


namespace {

struct Rank {
  const char* field;
  int32_t icon;
  const Var& ring;   // the ring and the digit's outline
  const Var& text;   // the digit
  const Var& nudge;  // the digit's x correction (the storage's tip)
};
const std::array<Rank, 4> kRanks = {{{"power_rank", spr_tooltip_power, pcol, pcol1, pfadx},
                                     {"energy_rank", spr_tooltip_energy, ecol, ecol1, efadx},
                                     {"cd_rank", spr_tooltip_cd, ccol, ccol1, cfadx},
                                     {"aspeed_rank", spr_tooltip_aspeed, acol, acol1, afadx}}};

// A rank's colours are those of a reference item's grade. A rank is 1 to 5,
// as a number or as its digit.
const char* RankColourKey(const Value& rank) {
  static const char* const kKeys[] = {"spr_shoddysword", "spr_whip", "spr_rapier", "spr_classicsword", "spr_bithat"};
  static const char* const kDigits[] = {"1", "2", "3", "4", "5"};
  for (int n = 1; n <= 5; ++n) {
    if (rank == n || rank == kDigits[n - 1]) return kKeys[n - 1];
  }
  return "spr_newspaper";
}

bool IsWeapon(Me me) { return get_item_info(me[sprite], "type") == "Weapon"; }

// The chart style: four icons, each over a ring in its rank's colour with
// the rank's digit inside.
// `nudgeFour`: the storage's tip moves a "4" one pixel left to centre it.
void DrawRankCharts(Me me, const Value& height, bool nudgeFour) {
  draw_set_circle_precision(64);
  for (const Rank& rank : kRanks) {
    if (nudgeFour) me[rank.nudge] = 0;
  }
  for (const Rank& rank : kRanks) {
    const Value value = get_item_info(me[sprite], rank.field);
    const char* key = RankColourKey(value);
    me[rank.ring] = item_text_color(key, "name2");
    me[rank.text] = item_text_color(key, "name1");
    if (nudgeFour && (value == 4 || value == "4")) me[rank.nudge] = -1;
  }
  for (int k = 0; k < 4; ++k) draw_sprite(kRanks[k].icon, 0, me[dx] - 65 + 43 * k, me[dy] + 59 + height);
  for (int k = 0; k < 4; ++k) {
    const Value value = get_item_info(me[sprite], kRanks[k].field);
    draw_donut(me[dx] - 65 + 43 * k - 1, me[dy] + 75 + height + string_height(value) / 2, 5, 5, me[kRanks[k].ring], 12,
               0.8, 3, 90);
  }
  for (int k = 0; k < 4; ++k) {
    const Value value = get_item_info(me[sprite], kRanks[k].field);
    draw_set_colour(me[kRanks[k].text]);
    const Value nudge = nudgeFour ? Value(me[kRanks[k].nudge]) : Value(0);
    draw_text_outline_bold(me[dx] - 65 + 43 * k + nudge - string_width(value) / 2, me[dy] + 75 + height, string(value),
                           me[kRanks[k].ring]);
  }
}

constexpr int kMostRankDots = 100;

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
    // A rank past five goes on past the five places; the item document is
    // the server's, so a row stops at kMostRankDots, far outside the box.
    for (int i = 0; i < kMostRankDots && i < real(get_item_info(me[sprite], kRanks[k].field)); ++i) {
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
      const Value grade = traitRows.at(me[t].Int(), kTraitTier);
      me[trtxt] = join("", {grade}) + " " + join("", {traitRows.at(me[t].Int(), kTraitName)});
      draw_set_colour(item_text_color(grade, "trait1"));
      draw_text_outline_bold(me[dx] - 75, me[dy] + 66 + me[morey] + height + me[t] * (string_height(me[trtxt]) + 3),
                             me[trtxt], item_text_color(grade, "trait2"));
    }
  }
  draw_set_colour(0);
}

void DrawSellPrice(Me me, const Value& height) {
  const Value line = Value("Sells for ") + string(format_commas(get_item_info(me[sprite], "sells")));
  const Value n = array_height_2d(me[traits]);
  draw_text(me[dx] + 83 - string_width(line), me[dy] + 58 + me[morey] + height + n * (string_height("Traits") + 3),
            line);
}

}  // namespace

void DrawItemToolTip(Me me, bool nudgeFour) {
  me[traits] = get_item_info(me[sprite], "traits");
  me[idesc] = ItemDescription(me[sprite]);
  AnchorToolTip(me);
  const Value style = of(obj_client)[tooltipd];
  const bool weapon = IsWeapon(me);
  me[morey] = weapon && style == 1 ? 48 : weapon && (style == 2 || style == 3) ? 75 : 0;
  const Value height = DescriptionHeight(me);
  const Value rows = array_height_2d(me[traits]);
  DrawToolTipTop(me, 70 + me[morey] + height + rows * (3 + string_height("Traits")));
  if (style == 1 && weapon) {
    DrawRankCharts(me, height, nudgeFour);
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
