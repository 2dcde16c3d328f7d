// Test units of the variables counts the loader hands each object's layout,
// written as the game's own are: they reach the runner only through
// core/game_api.h and world/unit_world.h.
#include <cstdint>
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

// The loader's count for an object (variable_counts.cpp): test scaffolding.
int32_t TestClient_NamedVariables(const char* object);

namespace {
// As tools/gamevars writes one: obj_counted's events name 40 variables, and
// the other object is in no game of the tests.
constexpr ObjectVariableCount kCounts[] = {{"obj_counted", 40}, {"obj_in_no_game", 7}, {nullptr, 0}};
const game::ObjectVariables kCountsGiven(kCounts);
}  // namespace

GAME_EVENT(obj_counted, Create, 0) {
  std::printf("obj_counted: room for %d\n", int(TestClient_NamedVariables("obj_counted")));
  std::printf("obj_uncounted: room for %d\n", int(TestClient_NamedVariables("obj_uncounted")));
}

GAME_EVENT(obj_uncounted, Create, 0) {}
