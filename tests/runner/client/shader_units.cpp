// Test units for shaders, written as the game's own are: they reach the
// runner only through core/game_api.h and world/unit_world.h.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin shader_set{"shader_set"};
game::Builtin shader_reset{"shader_reset"};
game::Builtin shader_current{"shader_current"};
game::Builtin shader_get_name{"shader_get_name"};
game::Builtin shader_is_compiled{"shader_is_compiled"};
game::Builtin shader_get_uniform{"shader_get_uniform"};
game::Builtin shader_get_sampler_index{"shader_get_sampler_index"};
game::Builtin shader_set_uniform_f{"shader_set_uniform_f"};
game::Builtin shaders_are_supported{"shaders_are_supported"};
int g_shaderFrame = 0;

void PrintReal(const char* what, game::Value value) {
  std::printf("%s %.0f\n", what, value.IsUndefined() ? -99.0 : RValue_ToReal(value.Raw()));
}
}  // namespace

// Frame 0: looks the container's shaders over, draws with the tint and
// resets. Frame 1: sets the broken shader, which ends the run.
GAME_EVENT(obj_shaded, Step, 0) {
  if (g_shaderFrame++ == 0) {
    PrintReal("supported", shaders_are_supported());
    for (int i = 0; i < 3; ++i) {
      std::printf("shader %d %s compiled ", i, RValue_StringText(shader_get_name(i).Raw()));
      PrintReal("", shader_is_compiled(i));
    }
    const game::Value tint = shader_get_uniform(1, "u_tint");
    PrintReal("tint uniform", tint);
    PrintReal("missing uniform", shader_get_uniform(1, "u_none"));
    PrintReal("base sampler", shader_get_sampler_index(1, "kd_BaseTexture"));
    shader_set(1);
    PrintReal("current", shader_current());
    shader_set_uniform_f(tint, 1, 0, 1, 1);
    shader_reset();
    PrintReal("after reset", shader_current());
    shader_set(7);  // no such shader: reported, nothing changes
    PrintReal("after bad", shader_current());
  } else {
    shader_set(2);
    std::printf("after broken\n");
  }
}
