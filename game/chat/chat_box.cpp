// The chat box: the entry line at the bottom-left while the player types,
// and the log at the top-left, ten rows from `chat_start`, each with its
// sender (left out where a message runs on), its text in the channel's
// colour and a marker of its age; a red bar while newer rows wait below,
// and the whole log dimmed once the chat has been quiet.
#include "chat/chat_log.h"
#include "client/obj_client/client.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(typing_to, typing_target, typing_target_color, u_string, chat, chat_start, chatnew, chat_dim_timer,
          chat_dim_level, chatsize, online, t, ct, linegap, curp, prep, ocol, td);

namespace {

constexpr const char* kChannelNames[] = {"World", "Party", "Circle", "Whisper"};
constexpr int kShownCharacters = 101;  // the end of a longer line is shown
constexpr int kRows = 10;
constexpr double kTop = 110;           // y of the first row
constexpr double kRowHeight = 15;      // plus the size's extra gap
constexpr int kServerChannel = 4;      // outlined in navy
constexpr double kFreshSeconds = 120;  // green marker up to here
constexpr double kStaleSeconds = 600;  // red from here

// The chat area, where the pointer keeps the log undimmed and the wheel
// scrolls it.
bool PointerOverChat() {
  const Value wx = window_mouse_get_x();
  const Value wy = window_mouse_get_y();
  return wx > 0 && wx <= 400 && wy > 80 && wy < 260;
}

// The font of the log's size, and the extra gap between its rows.
void SelectSize(Me me) {
  me[linegap] = 0;
  if (me[chatsize] == 3) {
    draw_set_font(font_chat_large);
    me[linegap] = 6;
  } else if (me[chatsize] == 2) {
    draw_set_font(font_chat_medium);
    me[linegap] = 3;
  } else {
    draw_set_font(font_chat);
  }
}

// Row `t` of the log in slot `slot` of the box.
void DrawRow(Me me, int slot) {
  const int row = me[t].Int();
  SelectSize(me);
  const Value log = me[chat];
  me[ct] = log.at(row, kChatStamp);
  const Value channel = log.at(row, kChatChannel);
  draw_set_colour(get_chat_color(channel));
  me[ocol] = string(channel) == string(kServerChannel) ? c_navy : c_black;
  me[curp] = string(log.at(row, kChatName));
  me[prep] = row > 0 ? string(log.at(row - 1, kChatName)) : Value(me[curp]);

  const Value y = kTop + (kRowHeight + me[linegap]) * slot;
  const Value text = log.at(row, kChatPiece);
  if (me[curp] == me[prep] && me[curp] != "" && slot != 0) {
    // A message that runs on lines up under the text of the row above.
    draw_text_outline(4 + string_width(me[curp] + ": "), y, text, me[ocol]);
  } else if (me[curp] == "") {
    draw_text_outline(4, y, text, me[ocol]);
  } else {
    draw_text_outline(4, y, me[curp] + ": " + string(text), me[ocol]);
  }

  me[td] = floor((me[online] - me[ct]) / 30);
  const Value marker = y + floor(string_height("W") / 2);
  draw_set_colour(me[td] <= kFreshSeconds ? c_lime : me[td] < kStaleSeconds ? c_yellow : c_red);
  draw_rectangle(1, marker - 2, 2, marker + 2, false);
}

}  // namespace

void DrawChatEntry(Me me) {
  draw_set_font(font_chat);
  const Value channel = me[typing_to];
  for (int c = 0; c < 4; ++c) {
    if (channel != c) continue;
    me[typing_target] = kChannelNames[c];
    me[typing_target_color] = get_chat_color(channel);
    break;
  }
  const Value shown = string_copy(me[u_string], string_length(me[u_string]) - (kShownCharacters - 1), 500);
  const Value bottom = me[view_hport][0];
  draw_set_colour(c_black);
  draw_text(9, bottom - 25, me[typing_target]);
  draw_text(59, bottom - 25, shown);
  draw_set_colour(me[typing_target_color]);
  draw_text(10, bottom - 26, me[typing_target]);
  draw_text(60, bottom - 26, shown);
  const Value cursor = 66 + string_width(shown);
  draw_set_colour(c_silver);
  draw_line_width(cursor, bottom - 27, cursor, bottom - 10, 3);
}

void DrawChatLog(Me me) {
  const bool bright = real(me[chat_dim_timer]) > 0 || PointerOverChat();
  draw_set_alpha(bright ? Value(1) : Value(me[chat_dim_level]));
  // The ten rows from the first shown are drawn; `t` ends past the log's
  // last row, as a walk over all the rows after them would leave it.
  const Value rows = array_height_2d(me[chat]);
  int slot = 0;
  for (me[t] = me[chat_start]; me[t] < rows && slot < kRows; me[t] += 1) DrawRow(me, slot++);
  if (me[t] < rows) me[t] = rows;
  if (me[chatnew]) {
    const Value bar = kTop + (kRowHeight + me[linegap]) * kRows;
    draw_set_colour(c_red);
    draw_rectangle(1, bar + 2, 10, bar + 4, false);
  }
  draw_set_alpha(1);
}

}  // namespace game
