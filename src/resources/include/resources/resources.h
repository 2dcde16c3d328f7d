// The resource builtins: the family through which game code queries and
// changes sprites, backgrounds, paths, scripts, time lines, objects and room
// definitions at run time, runs scripts by index and looks assets up by name.
// Sprites added at run time (files, URLs, the screen, surfaces) are made here.
#pragma once

// Registers the family. `newStyle`: the container's header marks it
// new-style, which selects the speed and viewport/camera builtins in place of
// the object-depth and room-view ones.
void Resource_RegisterFunctions(bool newStyle);
