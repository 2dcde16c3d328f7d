// The chat log lives on the client object: `chat` holds one row per stored
// piece (stamp, channel text, name, piece), `chat_start` is the first of the
// ten rows in view and `chatnew` marks lines that arrived while the view was
// scrolled away. The log keeps its newest rows (kLogRows), and a line is cut
// to what the log can hold of it (kLineCharacters) before it is split, so no
// line however long costs more than a bounded number of rows.
#include "chat/chat_log.h"

#include <iterator>

#include "login/login_messages.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "text/words.h"

namespace game {

GAME_VARS(chat, chat_start, chatnew, chat_dim_timer, chat_dim_timer_setting, online);
// get_chat_line's working values, kept on its caller.
GAME_VARS(line, text, total_words, total_lines, ws, w, txt1, l);

namespace {
constexpr int kPieceLength = 50;
constexpr int kViewRows = 10;
constexpr int kLineWidth = 300;
// The log keeps at least its newest kLogRows rows: once it holds
// kLogRows + kTrimRows, the oldest are dropped down to kLogRows. A trim
// copies the kLogRows kept, so with kTrimRows as large, each row added costs
// one row's copy in all.
constexpr int kLogRows = 1000;
constexpr int kTrimRows = 1000;
// A line is cut to 100 pieces (ten views of the chat) before it is split.
constexpr int kLineCharacters = 100 * kPieceLength;

// Drops the oldest rows of `rows` down to kLogRows; the view keeps the rows
// it showed, or the oldest kept once those are gone.
void TrimLog(Value& rows, const VarRef& start) {
  const int count = array_height_2d(rows).Int();
  if (count < kLogRows + kTrimRows) return;
  const int dropped = count - kLogRows;
  Value newest;
  for (int row = kLogRows - 1; row >= 0; --row) {
    for (int column = kChatPiece; column >= kChatStamp; --column)
      newest.set(row, column, rows.at(row + dropped, column));
  }
  rows = newest;
  const Value shown = start.get() - dropped;
  start = shown < 0 ? Value(0) : shown;
}
}  // namespace

GAME_SCRIPT(display_chat) {
  const auto log = of(obj_client);
  const Value stamp = log[online];
  const Value name = shown_name(args[0]);
  const Value channel = string(args[1]);
  // Cut unmeasured: the copy costs what it keeps, however long the line, and
  // a line within the bound comes back whole.
  const Value message = string_copy(string(args[2]), 1, kLineCharacters);
  const int base = array_height_2d(log[chat]).Int();
  const int pieces = ceil(string_length(message) / kPieceLength).Int();
  if (message == "You are now level 0") {
    end_with_error(0);
    return 0;
  }
  // The log is taken out of the client while it is written, so that each
  // row costs its elements' writes, not a lookup of the client's variable
  // for each; nothing between can raise an error and lose it.
  Value written = log[chat];
  log[chat] = 0;
  // Each row from its last column, so that it is sized once.
  for (int i = 0; i < pieces; ++i) {
    const int row = base + i;
    written.set(row, kChatPiece, string_copy(message, 1 + kPieceLength * i, kPieceLength));
    written.set(row, kChatName, name);
    written.set(row, kChatChannel, channel);
    written.set(row, kChatStamp, stamp);
  }
  const int rows = array_height_2d(written).Int();
  if (base > kViewRows - 1) {
    if (log[chat_start] == rows - kViewRows - pieces) {
      log[chat_start] = rows - kViewRows;  // the view showed the newest rows: it follows
    } else {
      log[chatnew] = 1;
    }
  } else {
    // A short log starts at its top; once a burst of pieces takes it past ten
    // rows, the view follows to the newest.
    log[chat_start] = rows <= kViewRows ? 0 : rows - kViewRows;
  }
  if (name != "") log[chat_dim_timer] = real(log[chat_dim_timer_setting]);
  TrimLog(written, log[chat_start]);
  log[chat] = written;
  return 0;
}

GAME_SCRIPT(get_chat_color) {
  // Channel 4, the server's announcements, is make_colour_rgb(96, 149, 202).
  static constexpr int kColours[] = {16777215, 8421376, 65280, 16711935, 13276512, 255,
                                     4235519,  32768,   65535, 16776960, 12632256};
  const Value channel = real(args[0]);
  for (int c = 0; c < int(std::size(kColours)); ++c) {
    if (channel == c) return kColours[c];
  }
  return 0;
}

GAME_SCRIPT(get_chat_line) {
  me[line] = args[0];
  me[text] = args[1];
  draw_set_font(font_chat);
  me[total_words] = string_count(" ", me[text]);
  me[total_lines] = ceil(string_width(me[text]) / kLineWidth);
  me[ws] = 1;
  me[w] = 0;
  me[txt1] = "";
  for (me[l] = 1; me[l] <= me[total_lines]; me[l] += 1) {
    // As many whole words from `ws` on as fit in the line.
    do {
      me[txt1] = get_word_range(me[text], me[ws], me[total_words] - me[w]);
      me[w] += 1;
    } while (string_width(me[txt1]) > kLineWidth);
    me[ws] += string_count(" ", me[txt1]);
    me[w] = 0;
    if (me[line] == me[l]) return me[txt1];
  }
  return 0;
}

}  // namespace game
