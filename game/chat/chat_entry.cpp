// The chat line: '/' and Enter open it, Tab switches its channel, every
// step it follows the typed text, and Enter sends it, as chat on its
// channel or, with a leading slash, as a command that the client runs where
// it knows it and then always forwards to the server. An open input prompt
// takes the keys in its place. Then, every step, the chat log's scrolling
// and its dimming countdown.
#include "chat/chat_log.h"
#include "circles/circles.h"
#include "client/obj_client/client.h"
#include "client/requests.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"

namespace game {

GAME_VARS(typing, typing_to, u_string, command, circle, possessed, character, active, type, input_text, keyboard_input,
          chat, chat_start, chatnew, chat_dim_timer);

namespace {

constexpr int kSlashKey = 191;    // '/' on the main keyboard
constexpr int kLineLimit = 200;   // characters a chat line may hold while typed
constexpr int kPromptLimit = 14;  // characters of an input prompt's answer
constexpr int kLongestWord = 20;  // a line of one longer word is dropped
constexpr int kChatRows = 10;     // rows the chat window shows

bool PromptOpen() { return bool(of(obj_prompt)[active]); }

// "--" and the empty text both mean the player is in no circle.
bool InCircle() {
  const Value name = of(obj_player)[circle];
  return name != "" && name != "--";
}

// Types the line to a channel at once, emptying what was typed.
void SwitchTo(Me me, int channel) {
  me[typing_to] = channel;
  me[keyboard_string] = "";
  me[u_string] = "";
}

}  // namespace

bool StartSlashLine(Me me) {
  if (me[typing] || !keyboard_check_pressed(kSlashKey) || PromptOpen()) return false;
  me[typing] = 1;
  me[u_string] = "/";
  me[keyboard_string] = "/";
  return true;
}

bool SwitchChatChannel(Me me) {
  if (!me[typing] || !keyboard_check_pressed(vk_tab) || PromptOpen()) return false;
  // Party and Whisper lines keep their channel.
  if (string_length(of(obj_player)[circle]) > 2) {
    if (me[typing_to] == 0) {
      me[typing_to] = 2;
    } else if (me[typing_to] == 2) {
      me[typing_to] = 0;
    }
  }
  return true;
}

bool EditPromptInput(Me me) {
  if (!PromptOpen() || of(obj_prompt)[type] != "input") return false;
  STEP_CALLER();
  GAME_WITH(obj_prompt) {
    const Me box(self);
    if (string_length(box[input_text]) < kPromptLimit) {
      box[input_text] = string_replace_all(me[keyboard_string], "#", "");
      box[input_text] = string_replace_all(box[input_text], "  ", " ");
      box[input_text] = circlename_format(box[input_text]);
    } else if (keyboard_check(vk_backspace)) {
      box[input_text] = string_copy(box[input_text], 1, string_length(box[input_text]) - 1);
      box[keyboard_input] = box[input_text];
    } else {
      box[input_text] = string_copy(box[input_text], 1, kPromptLimit);
    }
  }
  return true;
}

bool EditChatLine(Me me) {
  if (!me[typing] || keyboard_check_pressed(vk_enter) || keyboard_check(vk_alt)) return false;
  if (string_length(me[u_string]) < kLineLimit) {
    // A '#' would start a new line where the text is drawn.
    me[u_string] = string_replace_all(me[keyboard_string], "#", "\\#");
    me[u_string] = string_replace_all(me[u_string], "  ", " ");
  } else if (keyboard_check(vk_backspace)) {
    me[u_string] = string_copy(me[u_string], 1, string_length(me[u_string]) - 1);
  } else {
    me[keyboard_string] = string_copy(me[keyboard_string], 1, kLineLimit);
  }
  const Value prefix = string_copy(me[u_string], 1, 3);
  if (prefix == "/c " && InCircle()) {
    SwitchTo(me, 2);
  } else if (prefix == "/g ") {
    SwitchTo(me, 0);
  }
  return true;
}

bool SubmitChatLine(Me me) {
  if (!me[typing] || !keyboard_check_pressed(vk_enter) || keyboard_check(vk_alt)) return false;
  me[typing] = 0;
  me[u_string] = trim_text(me[u_string]);
  if (string_count(" ", me[u_string]) == 0 && string_length(me[u_string]) > kLongestWord) me[u_string] = "";
  if (string_length(me[u_string]) == 0) return true;
  if (string_char_at(me[u_string], 1) == "/" && !of(obj_player)[possessed]) {
    me[command] = get_word(me[u_string], 1, kSpace);
    RunChatCommand(me, me[command]);
    // Every slash line reaches the server, known here or not.
    send_command(me[u_string]);
  } else {
    draw_set_font(font_chat);
    // A line of spaces only says nothing.
    if (string_count(" ", me[u_string]) < string_length(me[u_string])) {
      send_chat(of(obj_player)[character], me[typing_to], me[u_string]);
    }
  }
  return true;
}

bool OpenChatInput(Me me) {
  if (me[typing] || !keyboard_check_pressed(vk_enter) || keyboard_check(vk_alt) || keyboard_check(vk_shift) ||
      keyboard_check(vk_rcontrol) || PromptOpen()) {
    return false;
  }
  me[typing] = 1;
  me[keyboard_string] = "";
  me[u_string] = "";
  return true;
}

void ScrollChat(Me me) {
  const auto lastStart = [&] { return array_height_2d(me[chat]) - kChatRows; };
  const Value wx = window_mouse_get_x();
  const Value wy = window_mouse_get_y();
  if (wx > 0 && wx <= 400 && wy > 80 && wy < 260) {
    if (mouse_wheel_up() && me[chat_start] > 0) {
      me[chat_start] -= 1;
    } else if (mouse_wheel_down() && me[chat_start] < lastStart()) {
      me[chat_start] += 1;
    }
  }
  if (keyboard_check_pressed(vk_pageup) && me[chat_start] > 0) me[chat_start] -= 1;
  if (keyboard_check_pressed(vk_pagedown) && me[chat_start] < lastStart()) me[chat_start] += 1;
  // More than eleven rows: with eleven, End stays where it is.
  if (keyboard_check_pressed(vk_end) && array_height_2d(me[chat]) > kChatRows + 1) me[chat_start] = lastStart();
  if (keyboard_check_pressed(vk_home)) me[chat_start] = 0;
  if (me[chat_start] == lastStart()) me[chatnew] = 0;
}

void CountChatDimming(Me me) {
  if (me[chat_dim_timer] > 0) me[chat_dim_timer] -= 1;
}

}  // namespace game
