// Units of the test client for the gpu state tests: the whole state saved
// as a map, changed through the setters, and put back from the maps; the
// state stack pushed and popped past its ends.
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin ds_map_size{"ds_map_size"};
game::Builtin array_get{"array_get"};

const char* kRenderKeys[] = {"blendenable",     "ztestenable",   "zfunc",          "zwriteenable",   "fogenable",
                             "fogcolor",        "fogstart",      "fogend",         "cullmode",       "srcblend",
                             "destblend",       "srcblendalpha", "destblendalpha", "sepalphaenable", "colorwriteenable",
                             "alphatestenable", "alphatestref",  "alphatestfunc"};
const char* kSamplerKeys[] = {"magfilter", "minfilter", "mipfilter", "addressu", "addressv",
                              "mipmip",    "maxmip",    "mipbias",   "maxaniso", "mipenable"};

// Keys whose values differ between two state maps, and how many keys match.
std::string Compare(int a, int b, int* same) {
  std::string differing;
  *same = 0;
  auto check = [&](const std::string& key) {
    if (ds_map_find_value(a, key).Real() == ds_map_find_value(b, key).Real()) {
      ++*same;
    } else {
      differing += " " + key;
    }
  };
  for (const char* k : kRenderKeys) check(k);
  for (const char* k : kSamplerKeys) {
    for (int s = 0; s < 8; ++s) check(std::string(k) + std::to_string(s));
  }
  return differing;
}
}  // namespace

GAME_EVENT(obj_gpu, Create, 0) {
  // New-style games only have these: bound when first reached, not at load.
  static game::Builtin gpu_get_state{"gpu_get_state"};
  static game::Builtin gpu_set_state{"gpu_set_state"};
  static game::Builtin gpu_push_state{"gpu_push_state"};
  static game::Builtin gpu_pop_state{"gpu_pop_state"};
  static game::Builtin gpu_set_blendmode_ext_sepalpha{"gpu_set_blendmode_ext_sepalpha"};
  static game::Builtin gpu_get_blendmode{"gpu_get_blendmode"};
  static game::Builtin gpu_set_blendmode{"gpu_set_blendmode"};
  static game::Builtin gpu_set_fog{"gpu_set_fog"};
  static game::Builtin gpu_get_fog{"gpu_get_fog"};
  static game::Builtin gpu_set_colourwriteenable{"gpu_set_colourwriteenable"};
  static game::Builtin gpu_set_alphatestref{"gpu_set_alphatestref"};
  static game::Builtin gpu_set_tex_mip_bias_ext{"gpu_set_tex_mip_bias_ext"};
  static game::Builtin gpu_get_tex_mip_bias_ext{"gpu_get_tex_mip_bias_ext"};
  static game::Builtin gpu_set_tex_max_aniso{"gpu_set_tex_max_aniso"};
  static game::Builtin gpu_set_texrepeat_ext{"gpu_set_texrepeat_ext"};
  static game::Builtin gpu_set_zfunc{"gpu_set_zfunc"};
  static game::Builtin gpu_set_cullmode{"gpu_set_cullmode"};
  const int before = gpu_get_state().Int();
  std::printf("state keys %d\n", ds_map_size(before).Int());
  gpu_set_blendmode_ext_sepalpha(2, 6, 5, 1);
  gpu_set_fog(1, 0x0000FF, 10.5, 200.25);
  gpu_set_colourwriteenable(1, 0, 1, 0);
  gpu_set_alphatestref(77);
  gpu_set_tex_mip_bias_ext(3, -1.5);
  gpu_set_tex_max_aniso(8);
  gpu_set_texrepeat_ext(5, 1);
  gpu_set_zfunc(7);
  gpu_set_cullmode(2);
  const int after = gpu_get_state().Int();
  int same = 0;
  const std::string changed = Compare(before, after, &same);
  std::printf("changed:%s\n", changed.c_str());
  std::printf("fog %.0f %g %g mip bias %g blendmode %d\n", array_get(gpu_get_fog(), 1).Real(),
              array_get(gpu_get_fog(), 2).Real(), array_get(gpu_get_fog(), 3).Real(),
              gpu_get_tex_mip_bias_ext(3).Real(), gpu_get_blendmode().Int());
  gpu_set_state(before);
  const std::string restored = Compare(before, gpu_get_state().Int(), &same);
  std::printf("restored:%s same %d\n", restored.c_str(), same);
  gpu_set_state(after);
  const std::string reapplied = Compare(after, gpu_get_state().Int(), &same);
  std::printf("reapplied:%s same %d\n", reapplied.c_str(), same);
  gpu_set_blendmode(1);
  std::printf("blendmode add %d\n", gpu_get_blendmode().Int());

  // 33 pushes on a stack of 32, then 34 pops: each end reports once.
  for (int i = 0; i < 33; ++i) gpu_push_state();
  for (int i = 0; i < 34; ++i) gpu_pop_state();
  gpu_set_state(-5);
  gpu_set_tex_max_aniso(40);
  std::printf("gpu done\n");
}
