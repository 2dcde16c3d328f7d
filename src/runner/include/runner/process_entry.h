// The top of the program: the one-time housekeeping at entry and the restart
// loop that runs one whole life of the runner per pass.
#pragma once

// Runs passes until one ends without asking for another; returns the exit code.
int Runner_Main(int argc, const char* const* argv);
// One pass of the restart loop.
void Runner_Pass();
// Initialises the subsystems for a pass (always true).
bool Runner_GlobalInit();
// Sets the command line of the next pass after a game switch or "-exit"; true
// when another pass is wanted.
bool Runner_BuildRestartCommandLine();
void Runner_FreeGlobals();
