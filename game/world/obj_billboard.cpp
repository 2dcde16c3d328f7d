// The world room's notice board: a picture or a text on the board. The
// server chooses the content at login; the "/billboard_set" chat command
// may change it on this client. The Halloween picture covers a chosen one.
#include "monsters/monsters.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(display_type, content, billboard, b_width, b_startx, b_starty, event_halloween);

namespace {
// Where the picture and the text sit on the board, from its foot's centre.
constexpr double kPictureLeft = 150, kPictureTop = 196;
constexpr double kTextLeftmost = 145, kTextTop = 190, kLineHeight = 15, kTextWidth = 290;
}  // namespace

GAME_EVENT(obj_billboard, Create, 0) {
  me[display_type] = "image";
  me[content] = global[billboard];
}

GAME_EVENT(obj_billboard, Draw, 0) {
  draw_self();
  draw_set_font(font_smallfont_14);
  if (me[display_type] == "text") {
    me[b_width] = string_width(me[content]);
    me[b_startx] = max(me[x] - kTextLeftmost, floor(me[x] - me[b_width] / 2));
    me[b_starty] = me[y] - kTextTop;
    draw_set_colour(0);
    draw_text_ext(me[b_startx], me[b_starty], me[content], kLineHeight, kTextWidth);
  } else if (me[display_type] == "image") {
    // The Halloween picture, else the elder spirit's while it lives, stands
    // in for the chosen one; neither is stored, so each draw asks again.
    Value picture = asset_get_index(string(me[content]));
    if (global[event_halloween] > 0.5) {
      picture = spr_billboard_halloween_1;
    } else if (elder_alive() > 0.5) {
      picture = spr_billboard_default_2;
    }
    // A content that names no sprite shows the board alone.
    if (sprite_exists(picture)) draw_sprite(picture, 0, me[x] - kPictureLeft, me[y] - kPictureTop);
  }
}

}  // namespace game
