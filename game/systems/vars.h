// Game variables, declared by name where a unit file uses them:
//
//   GAME_VARS(chat, chat_start, chatnew);      // static const game::Var chat{"chat"} ...
//   GAME_VAR_AS(char_, "char");                // a name C++ keeps for itself
//
// Every file declares the variables it names; one name is one variable
// however many files declare it (its id is the same everywhere).
#pragma once

#include "core/game_api.h"

#define GAME_VAR_AS(identifier, name) static const ::game::Var identifier { name }
#define GAME_VAR_ONE_(name) GAME_VAR_AS(name, #name);

// A for-each over up to 256 names (C++20 __VA_OPT__ recursion).
#define GAME_VARS_PARENS_ ()
#define GAME_VARS_EXPAND_(...) GAME_VARS_EXPAND3_(GAME_VARS_EXPAND3_(GAME_VARS_EXPAND3_(GAME_VARS_EXPAND3_(__VA_ARGS__))))
#define GAME_VARS_EXPAND3_(...) GAME_VARS_EXPAND2_(GAME_VARS_EXPAND2_(GAME_VARS_EXPAND2_(GAME_VARS_EXPAND2_(__VA_ARGS__))))
#define GAME_VARS_EXPAND2_(...) GAME_VARS_EXPAND1_(GAME_VARS_EXPAND1_(GAME_VARS_EXPAND1_(GAME_VARS_EXPAND1_(__VA_ARGS__))))
#define GAME_VARS_EXPAND1_(...) __VA_ARGS__
#define GAME_VARS_EACH_(first, ...) GAME_VAR_ONE_(first) __VA_OPT__(GAME_VARS_AGAIN_ GAME_VARS_PARENS_(__VA_ARGS__))
#define GAME_VARS_AGAIN_() GAME_VARS_EACH_
#define GAME_VARS(...) __VA_OPT__(GAME_VARS_EXPAND_(GAME_VARS_EACH_(__VA_ARGS__)))
