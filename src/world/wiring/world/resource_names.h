// Names of the world's resources (objects, rooms, sprites, paths, time
// lines) for the constants table's resource-or-constant lookup.
#pragma once

#include <cstdint>

// Installs the world's finders in the constants table.
void World_RegisterResourceNames();
