// The weekly circle competition's window: the week, the six regions with
// their rewards and, once the competition is over, their winners (the
// player's own circle in green), and the time left in the week's phase.
// It only shows what init_cc_data wrote; it is dragged by its top strip.
#include "circles/circle_competition.h"
#include "circles/circle_windows.h"
#include "circles/data/circle_competition.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(weeknum, weektype, timeuntil, timetext, drawwin, startx, starty, circle);

namespace {

constexpr double kRegionTop = 80, kRegionSpacing = 46;
constexpr double kIconX = 201, kIconDown = 20, kLineX = 220, kWinnerDown = 30;
constexpr double kLineSeparation = 11, kCompLineWidth = 130;

bool WinnersShown(const Value& week) {
  if (!week.IsString()) return false;
  for (std::string_view type : kCircleWinnerWeeks) {
    if (type == week.Text()) return true;
  }
  return false;
}

void DrawRegion(Me me, const CircleRegion& region, int row) {
  const Value sx = me[startx];
  const Value top = me[starty] + kRegionTop + kRegionSpacing * row;
  draw_sprite(me[region.sprite], 0, sx + kIconX, top + kIconDown);
  const Value line = string(me[region.rtext]);
  draw_set_colour(c_black);
  draw_set_alpha(0.3);
  draw_text_ext(sx + kLineX + 1, top + 1, line, kLineSeparation, kCompLineWidth);
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_text_ext(sx + kLineX, top, line, kLineSeparation, kCompLineWidth);

  const Value winner = me[region.winner];
  if (!me[drawwin] || !(string_length(string(winner)) > 2)) return;
  const Value won = "Won by " + string(winner);
  if (string(winner) == string(of(obj_player)[circle])) {
    draw_set_colour(c_lime);
    draw_text_outline(sx + kLineX, top + kWinnerDown, won, 0);
    draw_set_colour(c_white);
  } else {
    draw_text(sx + kLineX, top + kWinnerDown, won);
  }
}

}  // namespace

GAME_EVENT(obj_circlecomp, Create, 0) {
  StartCircleWindow();
  SetEach(me, {{weeknum, 0}, {weektype, 0}, {timeuntil, 0}, {timetext, ""}});
  for (const CircleRegion& region : CircleRegions()) {
    me[region.reward_type] = "";
    me[region.reward_amount] = "";
    me[region.winner] = "";
    me[region.sprite] = 0;
  }
  for (const CircleRegion& region : CircleRegions()) me[region.rtext] = "";
  me[drawwin] = 0;
}

GAME_EVENT(obj_circlecomp, Step, 0) {
  if (me[visible]) DragCircleWindow(360, 363);
}

GAME_EVENT(obj_circlecomp, Draw, 64) {
  if (!me[visible]) return;
  me[startx] = me[x];
  me[starty] = me[y];
  const Value sx = me[startx], sy = me[starty];
  me[drawwin] = WinnersShown(me[weektype]) ? 1 : 0;
  draw_sprite(spr_iwheel_circle_competition, 0, me[x], me[y]);
  draw_set_font(font_hatfuse_title);
  ShadowedText(sx + 6, sy + 6, "Circle Competition \\#" + string(me[weeknum]), c_black);
  int row = 0;
  for (const CircleRegion& region : CircleRegions()) {
    if (row == 0) draw_set_font(font_smallfont_8);
    DrawRegion(me, region, row++);
  }
  draw_set_font(font_smallfont_10);
  ShadowedText(sx + 6, sy + 359, string(me[timetext]), c_white);
  draw_set_font(font_hatfuse_itemname);
  ShadowedText(sx + 6, sy + 375, string(me[timeuntil]), c_white);
}

}  // namespace game
