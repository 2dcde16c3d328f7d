// The resource builtins: the family through which game code queries and
// changes sprites, backgrounds, paths, scripts, time lines, objects and room
// definitions at run time, runs scripts by index and looks assets up by name.
// Sprites added at run time (files, URLs, the screen, surfaces) are made here.
#pragma once

// Registers the family. `newStyle`: the container's header marks it
// new-style, which selects the speed and viewport/camera builtins in place of
// the object-depth and room-view ones.
void Resource_RegisterFunctions(bool newStyle);

struct RValue;

// What a name stands for where game code names an asset: `result` is set to
// the real -1, then to the index of the first asset of that name (sprites,
// sounds, objects, backgrounds, paths, fonts, time lines, scripts, rooms,
// shaders, in that order), else to a copy of the most recent constant of that
// exact name (letter case respected). False when neither is found.
bool Resource_ValueByName(const char* name, RValue* result);
