// The particle types fireworks are made of (fireworks/data/firework_looks.h):
// the rockets' 84, held in each rocket's instance variables, and the shared catalogue's 28,
// held in globals of the same names. A type's variable is named
// `part_fireworks_<family>` in the catalogue and
// `part_fireworks_<family>_<colour>` on a rocket.
#pragma once

#include <string_view>

#include "core/game_api.h"

namespace game {

// The variables of every type below, made by the game's start-up.
void BuildFireworkTypes();

// The rockets' types: 13 effect types, 14 families in five colours and the
// white face type. Every rocket holds the same ones, made once (they are
// the same for each) and kept until the displays end.
inline constexpr int kRocketTypeCount = 84;

// Makes the rockets' types, in their creation order, each with its look,
// colours and spawns (nothing when they stand).
void MakeRocketTypes();

// Destroys the rockets' types.
void FreeRocketTypes();

// Puts the rockets' types into `me`'s variables, made first if need be.
void GiveRocketTypes(Me me);

// A burst that aims one of the rockets' types (its direction set for a
// spark or a wedge) puts it back after: the next rocket fires it as made.
void AimRocketTypeAsMade(const Value& type);

// Makes the shared catalogue's 28 types into the globals.
void MakeSharedFireworkTypes();

// Destroys the types MakeSharedFireworkTypes made.
void FreeSharedFireworkTypes();

// The variable that holds the type of that name (as above), or nullptr.
const Var* FireworkTypeVariable(std::string_view name);

}  // namespace game
