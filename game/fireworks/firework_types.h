// The particle types fireworks are made of (fireworks/data/firework_looks.h):
// a rocket's own 84, held in its instance variables, and the shared catalogue's 28,
// held in globals of the same names. A type's variable is named
// `part_fireworks_<family>` in the catalogue and
// `part_fireworks_<family>_<colour>` on a rocket.
#pragma once

#include <string_view>

#include "core/game_api.h"

namespace game {

// The variables of every type below, made by the game's start-up.
void BuildFireworkTypes();

// Every type a rocket makes: 13 effect types, 14 families in five colours
// and the white face type.
inline constexpr int kRocketTypeCount = 84;

// Makes a rocket's own types on `me`, in their creation order, each with
// its look, colours and spawns.
void MakeRocketTypes(Me me);

// Destroys the types MakeRocketTypes made on `me`.
void FreeRocketTypes(Me me);

// Makes the shared catalogue's 28 types into the globals.
void MakeSharedFireworkTypes();

// Destroys the types MakeSharedFireworkTypes made.
void FreeSharedFireworkTypes();

// The variable that holds the type of that name (as above), or nullptr.
const Var* FireworkTypeVariable(std::string_view name);

}  // namespace game
