// The countdown of an unofficial host's fight: 10 ... 1 and a closing word.
#pragma once

#include "core/game_api.h"

namespace game {

extern const Script uh_cd_init;  // (): the countdown's system, emitter and types on the caller

}  // namespace game
