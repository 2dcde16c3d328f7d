// The action family's tables, one per group, registered in order, and what
// the groups share: the relative flag as the arguments see it, the actions'
// texts and comparisons, and calls of builtins of other families by name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/game_api.h"
#include "core/value.h"

struct CInstance;

void Action_RegisterMotion();
void Action_RegisterGame();
void Action_RegisterParticles();
void Action_RegisterDrawing();
void Action_RegisterSystem();

bool Action_Relative();
// A value argument: `current` is added when relative.
float Action_Rel(RValue* args, int index, float current);
// Coordinate arguments: self's x or y is added when relative.
float Action_RelX(RValue* args, int index, const CInstance* self);
float Action_RelY(RValue* args, int index, const CInstance* self);
// A text argument: any value as text, '#' a line break.
std::string Action_Text(RValue* args, int index);
// Operation 1 asks "less", 2 "greater", anything else "equal".
bool Action_Compare(double value, double against, int32_t operation);
// Calls the builtin `name` through the call bridge; undefined when the game
// has no such builtin.
game::Value Action_CallBuiltin(const char* name, CInstance* self, CInstance* other,
                               std::initializer_list<game::Value> args);
