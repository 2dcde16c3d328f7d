#include "systems/item_tooltip.h"

#include "scripts/item_colours.h"
#include "scripts/items.h"
#include "scripts/text_drawing.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(sprite, idesc, dx, dy, bgc1, bgc2, desc1, desc2, txt);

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

}  // namespace game
