// Game variables, declared by name where a unit file uses them, at the scope
// of namespace game:
//
//   GAME_VARS(chat, chat_start, chatnew);      // extern const game::Var chat; ...
//   GAME_VAR_AS(char_, "char");                // a name C++ keeps for itself
//
// Every file declares the variables it names, and may declare one again; the
// build defines each once (tools/gamevars writes the definitions from these
// declarations), so files compiled together in one batch share it. One
// identifier is one name throughout the game.
#pragma once

#include "core/game_api.h"

#define GAME_VAR_AS(identifier, name) extern const ::game::Var identifier
// The definition tools/gamevars writes for each declared variable.
#define GAME_VAR_DEFINITION(identifier, name) \
  extern const ::game::Var identifier { name }
#define GAME_VAR_ONE_(name) GAME_VAR_AS(name, #name);

// Says that the units `macro` defines run with an instance of `object` as
// self, as the object's events do: tools/gamevars counts the variables the
// files of those units declare among the object's, so that its first
// instance has room for them in its first run. Written once, beside the
// macro.
#define GAME_UNITS_ON(macro, object) static_assert(true, #macro " units run on " #object)

// A for-each over up to 256 names (C++20 __VA_OPT__ recursion).
#define GAME_VARS_PARENS_ ()
#define GAME_VARS_EXPAND_(...) \
  GAME_VARS_EXPAND3_(GAME_VARS_EXPAND3_(GAME_VARS_EXPAND3_(GAME_VARS_EXPAND3_(__VA_ARGS__))))
#define GAME_VARS_EXPAND3_(...) \
  GAME_VARS_EXPAND2_(GAME_VARS_EXPAND2_(GAME_VARS_EXPAND2_(GAME_VARS_EXPAND2_(__VA_ARGS__))))
#define GAME_VARS_EXPAND2_(...) \
  GAME_VARS_EXPAND1_(GAME_VARS_EXPAND1_(GAME_VARS_EXPAND1_(GAME_VARS_EXPAND1_(__VA_ARGS__))))
#define GAME_VARS_EXPAND1_(...) __VA_ARGS__
#define GAME_VARS_EACH_(first, ...) GAME_VAR_ONE_(first) __VA_OPT__(GAME_VARS_AGAIN_ GAME_VARS_PARENS_(__VA_ARGS__))
#define GAME_VARS_AGAIN_() GAME_VARS_EACH_
#define GAME_VARS(...) __VA_OPT__(GAME_VARS_EXPAND_(GAME_VARS_EACH_(__VA_ARGS__)))
