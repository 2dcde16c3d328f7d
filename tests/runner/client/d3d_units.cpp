// Test units for the legacy 3D builtins, written as the game's own are:
// they reach the runner only through core/game_api.h and world/unit_world.h.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

// The test client's own report of what the recording device received.
void TestClient_PrintRecordedDraws();

namespace {
game::Builtin draw_rectangle{"draw_rectangle"};
game::Builtin matrix_build{"matrix_build"};
game::Builtin matrix_multiply{"matrix_multiply"};
game::Builtin matrix_transform_vertex{"matrix_transform_vertex"};
game::Builtin test_call_builtin{"test_call_builtin"};
game::Builtin file_text_open_write{"file_text_open_write"};
game::Builtin file_text_write_string{"file_text_write_string"};
game::Builtin file_text_close{"file_text_close"};

// The d3d group exists only in legacy games: a unit declaring its builtins
// would stop every new-style test game from loading, so they are called by name.
template <typename... A>
game::Value D3D(const char* name, const A&... args) {
  return test_call_builtin(name, args...);
}

double Real(game::Value v) { return v.IsUndefined() ? -99.0 : RValue_ToReal(v.Raw()); }
// An array element; values that print as zero print without a sign.
double Element(game::Value array, int i) {
  const double v = RValue_ToReal(RValue_ElementForRead(array.Raw(), i));
  return v > -5e-4 && v < 5e-4 ? 0.0 : v;
}
}  // namespace

// A legacy game: fog around a 2D draw; a model built, saved to the save
// area, loaded and drawn twice (recorded once); a file of the wrong version;
// a light index out of range; the world stack popped empty; the matrix
// builtins; the generation's registrations.
GAME_EVENT(obj_d3d, Step, 0) {
  static int frame = 0;
  if (frame++ != 0) return;
  D3D("d3d_set_fog", 1, 0xFFFFFF, 0, 0);
  draw_rectangle(0, 0, 10, 10, 0);
  D3D("d3d_set_fog", 0, 0, 0, 0);
  const game::Value model = D3D("d3d_model_create");
  D3D("d3d_model_primitive_begin", model, 5);
  D3D("d3d_model_vertex", model, 0, 0, 0);
  D3D("d3d_model_vertex_colour", model, 10, 0, 0, 0x0000FF, 1);
  D3D("d3d_model_vertex", model, 0, 10, 0);
  D3D("d3d_model_vertex", model, 10, 10, 0);
  D3D("d3d_model_primitive_end", model);
  D3D("d3d_model_block", model, 20, 20, 0, 30, 30, 10, 1, 1);
  D3D("d3d_model_save", model, "models/strip.d3d");
  const game::Value loaded = D3D("d3d_model_create");
  std::printf("load %.0f\n", Real(D3D("d3d_model_load", loaded, "models/strip.d3d")));
  D3D("d3d_model_draw", loaded, 0, 0, 0, -1);
  D3D("d3d_model_draw", loaded, 50, 0, 0, -1);
  TestClient_PrintRecordedDraws();
  const game::Value wrong = file_text_open_write("models/wrong.d3d");
  file_text_write_string(wrong, "99\n1\n2 1 2 3 0 0 0 0 0 0 0\n");
  file_text_close(wrong);
  std::printf("wrong version %.0f\n", Real(D3D("d3d_model_load", loaded, "models/wrong.d3d")));
  std::printf("missing %.0f\n", Real(D3D("d3d_model_load", loaded, "models/none.d3d")));
  D3D("d3d_light_enable", 8, 1);
  std::printf("stack pop %.0f\n", Real(D3D("d3d_transform_stack_pop")));
  const game::Value t = matrix_build(10, 0, 0, 0, 0, 0, 1, 1, 1);
  const game::Value r = matrix_build(0, 0, 0, 0, 0, 90, 1, 1, 1);
  const game::Value origin = matrix_transform_vertex(matrix_multiply(t, r), 0, 0, 0);
  std::printf("origin %.3f %.3f %.3f\n", Element(origin, 0), Element(origin, 1), Element(origin, 2));
  std::printf("matrix_stack_push %.0f\n", Real(test_call_builtin("matrix_stack_push")));
  std::printf("legacy draw_light_get %.0f\n", Real(test_call_builtin("draw_light_get", 0)));
  std::fflush(stdout);
}

// A new-style game: no d3d group, the matrix stack and the draw_light
// builtins; its draw colour starts white.
GAME_EVENT(obj_d3d_new, Step, 0) {
  static int frame = 0;
  if (frame++ != 0) return;
  std::printf("new d3d_start %.0f\n", Real(test_call_builtin("d3d_start")));
  std::printf("new d3d_model_create %.0f\n", Real(test_call_builtin("d3d_model_create")));
  std::printf("new draw_get_colour %.0f\n", Real(test_call_builtin("draw_get_colour")));
  const game::Value r = matrix_build(0, 0, 0, 0, 0, 90, 1, 1, 1);
  test_call_builtin("matrix_stack_push", r);
  test_call_builtin("matrix_stack_push", matrix_build(10, 0, 0, 0, 0, 0, 1, 1, 1));
  const game::Value top = test_call_builtin("matrix_stack_top");
  std::printf("new stack top %.3f %.3f\n", Element(top, 12), Element(top, 13));
  for (int i = 0; i < 3; ++i) test_call_builtin("matrix_stack_pop");
  std::printf("new stack empty %.0f\n", Real(test_call_builtin("matrix_stack_is_empty")));
  test_call_builtin("draw_light_define_direction", 3, 0, 0, 1, 0x0000FF);
  const game::Value light = test_call_builtin("draw_light_get", 3);
  std::printf("new light %.0f %.0f %.0f %.0f\n", Element(light, 1), Element(light, 4), Element(light, 5),
              Element(light, 6));
  test_call_builtin("draw_light_enable", -1, 1);
  std::fflush(stdout);
}
