// The chat log: every line the player reads enters through display_chat.
#pragma once

#include "core/game_api.h"

namespace game {

// The chat log's columns (the client's `chat`): a row per piece of a line.
enum ChatColumn : int32_t { kChatStamp, kChatChannel, kChatName, kChatPiece };

// (name, channel, text): appends the text to the client's chat log in
// pieces of at most 50 characters and moves the view.
extern const Script display_chat;
// (channel) -> the channel's colour; black for an unknown channel.
extern const Script get_chat_color;
// (line number, text) -> line n (from 1) of the text broken into lines of at
// most 300 pixels of the chat font, or the real 0.
extern const Script get_chat_line;
}  // namespace game
