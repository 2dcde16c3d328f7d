// The one place where the runner's areas are joined: every hook and service
// that one area offers another is bound here, at start-up, and nowhere else.
#pragma once

// Binds every hook of every area (frame passes, services, lookups). Runs once
// per start-up pass, before the game file is read.
void Runner_BindServices();

// Releases what the areas bound at start-up hold (the sound hardware among
// them); part of the runner's shut-down.
void Runner_ShutdownServices();
