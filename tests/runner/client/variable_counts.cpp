// The test client's look at what the loader made of the games' variable
// counts (variable_count_units.cpp asks): test scaffolding, not a unit.
#include <cstdint>

#include "core/program.h"
#include "world/instance.h"

// How many variables the first run of the object's first instance is given
// room for by the object's layout; -1 for an object the game has not.
int32_t TestClient_NamedVariables(const char* object) {
  const int32_t index = Object_Find(object);
  return index >= 0 ? PropertyLayout_Of(index)->named : -1;
}
