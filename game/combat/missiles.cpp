#include "combat/missiles.h"

#include "systems/game_code.h"

namespace game {

bool LetterOnce(const Value& extras, const char* letter) { return string_count(letter, extras) == 1; }

}  // namespace game
