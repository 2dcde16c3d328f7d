// The one place where the runner's areas are joined: every hook and service
// that one area offers another is bound here, at start-up (wiring.cpp and the
// binders it calls), and nowhere else; the shut-down sequence releases the
// areas in their fixed order (shutdown.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/ports.h"

// Binds every hook of every area (frame passes, services, lookups). Runs once
// per start-up pass, before the game file is read.
void Runner_BindServices();

// What depends on the game file, bound once its header is read: the
// object-script switch and the places file names map into (the game's folder
// and its save area).
void Runner_BindGameServices();

// The hooks that are still unbound, one "area.hook" a line. A hook whose
// providing area is not built yet carries " (planned: <area>)"; every other
// line is a hook that the wiring missed.
std::vector<std::string> Runner_UnboundHooks();
// Every port of the areas, bound or not, for the report and for tests.
std::vector<PortStatus> Runner_Ports();
// Lists the unbound hooks on the debug console ("-debugoutput"). In debug
// builds a hook that is unbound and not planned ends start-up with exit code 1.
void Runner_ReportUnboundHooks();

// Releases every area in the fixed shut-down order: the objects of object
// scripts, data structures and buffers, the constants and builtins, motion
// grids, rooms and instances, objects, scripts, open files, time lines, the
// loaded game, and last the graphics device and the window. Safe to run
// again; it runs at the end of every pass and on every exit through
// Process_Exit.
void Runner_Shutdown();

// What a game restart (game_restart) releases between the old game's end and
// the new game's start: data structures, buffers and motion grids, so that
// the new game's ids start again from the first.
void Runner_ReleaseGameData();
