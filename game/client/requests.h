// The client's small requests: chat and commands, moderation, the clean and
// replay requests, the GUI lock, answers to prompts, and the command line.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script send_chat;           // (name, channel, text): SEND_CHAT
extern const Script send_command;        // (line): SEND_COMMAND
extern const Script send_guilock;        // (flag): SEND_GUILOCK
extern const Script banplayer;           // (name): BANPLAYER
extern const Script kickplayer;          // (name): KICKPLAYER
extern const Script moveplayer;          // (name, x, y): MOVEPLAYER
extern const Script movetoplayer;        // (name): MOVETOPLAYER
extern const Script send_clean_request;  // (): SEND_CLEAN_REQUEST
extern const Script send_replay;         // (): SEND_REPLAY
extern const Script prompt_response;     // (key, value): PROMPT_RESPONSE
extern const Script is_commandline;      // (word) -> 1 when the game was started with it
}  // namespace game
