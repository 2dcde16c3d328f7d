#include "systems/builtins.h"

namespace game {
#define GAME_BUILTIN_DEFINE_(name) const Builtin name{#name};
GAME_BUILTINS(GAME_BUILTIN_DEFINE_)
#undef GAME_BUILTIN_DEFINE_
}  // namespace game

#include "systems/builtin_variables.h"

namespace game {
#define GAME_BUILTIN_VARIABLE_DEFINE_(name) const Var name{#name};
GAME_BUILTIN_VARIABLES(GAME_BUILTIN_VARIABLE_DEFINE_)
#undef GAME_BUILTIN_VARIABLE_DEFINE_
}  // namespace game
