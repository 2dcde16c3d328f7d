// A test unit for release mode: which entry points the hot builtins call
// before and after the game switches release mode on and off again, and the
// ds_grid warning that only the checked mode prints.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

// The test client's report of the entry points builtin names are bound to.
void TestClient_BuiltinBindings(const char* const* names, int count, void** out);

namespace {
game::Builtin qel_release_mode{"qel_release_mode"};
game::Builtin ds_grid_create{"ds_grid_create"};
game::Builtin ds_grid_set{"ds_grid_set"};
game::Builtin ds_grid_get_max{"ds_grid_get_max"};
game::Builtin ds_grid_destroy{"ds_grid_destroy"};
game::Builtin game_end{"game_end"};

const char* const kSwapped[] = {"ds_grid_set",   "ds_grid_get",   "vertex_position", "vertex_position_3d",
                                "vertex_colour", "vertex_color",  "vertex_argb",     "vertex_texcoord",
                                "vertex_normal", "vertex_float1", "vertex_float2",   "vertex_float3",
                                "vertex_float4", "vertex_ubyte4", "vertex_submit",   "vertex_freeze"};
constexpr int kCount = int(sizeof kSwapped / sizeof kSwapped[0]);

void Bindings(void* (&out)[kCount]) { TestClient_BuiltinBindings(kSwapped, kCount, out); }

int Changed(void* const (&a)[kCount], void* const (&b)[kCount]) {
  int changed = 0;
  for (int i = 0; i < kCount; ++i) changed += a[i] != b[i] ? 1 : 0;
  return changed;
}

// A grid of a number and a string: its maximum warns of the mix while checked.
void MixedMaximum() {
  const game::Value grid = ds_grid_create(2, 1);
  ds_grid_set(grid, 0, 0, 3);
  ds_grid_set(grid, 1, 0, "a");
  ds_grid_get_max(grid, 0, 0, 1, 0);
  ds_grid_destroy(grid);
}
}  // namespace

GAME_EVENT(obj_release, Step, 0) {
  void* checked[kCount];
  void* released[kCount];
  void* again[kCount];
  Bindings(checked);
  MixedMaximum();
  qel_release_mode(1);
  Bindings(released);
  MixedMaximum();
  qel_release_mode(0);
  Bindings(again);
  MixedMaximum();
  std::printf("release mode swapped %d of %d, restored %d\n", Changed(checked, released), kCount,
              kCount - Changed(checked, again));
  game_end();
}
