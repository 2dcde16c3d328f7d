// The prompt window: the game's one question box (one obj_prompt instance).
#pragma once

#include "core/game_api.h"

namespace game {
// (type, text, text_alt, auto_close, seconds, auto_action, calling,
// extra_info_one, extra_info_two): opens a question, or refuses with a chat
// line while one is open.
extern const Script prompt;
// (): draws the open question on the GUI layer and takes its clicks; the
// prompt object's GUI draw calls it.
extern const Script prompt_drawgui;
}  // namespace game
