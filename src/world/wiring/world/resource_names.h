// Names of the world's resources (objects, rooms) for the constants table's
// resource-or-constant lookup.
#pragma once

#include <cstdint>

// Installs the object and room finders in the constants table.
void World_RegisterResourceNames();
