// Named constants of the platform layer: operating systems, devices,
// browsers, achievements, asset and data-structure kinds, log-in modes and
// (new-style projects only) on-screen keyboard settings.
#pragma once

// Enters them through the constants table. Reads the new-style flag as the
// header left it: clear on the first run of the process, the previous game's
// after a game switch.
void Platform_AddConstants();
// The built-in constants of the generation and store support given, then
// the platform's: a later entry of a name wins.
void Runner_AddConstants(bool secondGeneration, bool steam);
