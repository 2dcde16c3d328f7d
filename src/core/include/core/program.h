// A game's program as the runner holds it while it runs, one header per
// part in core/program/:
//   calls.h      the chain of running units, callable ids, the compiled
//                game's table of native units, the profiler's markers
//   code.h       code entries, the script table, the running script's
//                arguments
//   objects.h    generic objects, the object table, the this-stack, the
//                collector
//   variables.h  builtin variables, the global object and its scope chain,
//                variable names, the named constants
//   game.h       the game's settings and clock, the container its file is
//                held in
//
// Other areas include this header. Core's own files, and the headers of the
// game's face, include only the parts they use: the game's units see calls
// and variables, never code entries, objects or the settings.
#pragma once

#include "core/program/calls.h"
#include "core/program/code.h"
#include "core/program/objects.h"
#include "core/program/variables.h"
#include "core/program/game.h"
