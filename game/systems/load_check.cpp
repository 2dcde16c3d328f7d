// The start-up check of the game's own tables against what the container and
// the runner hold: every resource index the game has built in names the
// resource of that name, every named constant has the runner's value, and
// every builtin variable the game names is one of the runner's. A mismatch
// means the game and its container (or the runner) were built apart.
#include <cmath>
#include <cstdio>

#include "game_assets.h"
#include "systems/builtin_variables.h"
#include "systems/builtins.h"
#include "systems/constants.h"

namespace game {
namespace {

bool CheckAssets() {
  bool passed = true;
  for (const AssetIndex& asset : kAssetIndexes) {
    const int32_t found = asset_get_index(asset.name).Int();
    if (found != asset.index) {
      std::fprintf(stderr, "The game's resource %s is %d; the container has it at %d\n", asset.name, asset.index,
                   found);
      passed = false;
    }
  }
  return passed;
}

bool CheckConstants() {
  struct Named {
    const char* name;
    double value;
  };
  static constexpr Named kConstants[] = {
#define GAME_CONSTANT_ENTRY_(name, value) {#name, value},
      GAME_CONSTANTS(GAME_CONSTANT_ENTRY_)
#undef GAME_CONSTANT_ENTRY_
  };
  bool passed = true;
  for (const Named& constant : kConstants) {
    double runner = 0;
    if (RunnerConstant(constant.name, &runner) && runner != constant.value) {
      std::fprintf(stderr, "The game's constant %s is %g; the runner's is %g\n", constant.name, constant.value, runner);
      passed = false;
    }
  }
  return passed;
}

bool CheckBuiltinVariables() {
  bool passed = true;
#define GAME_BUILTIN_VARIABLE_CHECK_(name)                                                         \
  if (!name.IsBuiltin()) {                                                                         \
    std::fprintf(stderr, "The game names %s as a builtin variable; the runner has none\n", #name); \
    passed = false;                                                                                \
  }
  GAME_BUILTIN_VARIABLES(GAME_BUILTIN_VARIABLE_CHECK_)
#undef GAME_BUILTIN_VARIABLE_CHECK_
  return passed;
}

const LoadCheck kCheck{[] {
  const bool assets = CheckAssets();
  const bool constants = CheckConstants();
  return CheckBuiltinVariables() && assets && constants;
}};

}  // namespace
}  // namespace game
