// Units of the test client on the device layer: which vertex-buffer method
// the batcher draws with, as the command line and options.ini chose it, seen
// in the draws the headless run's recording device received.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin display_get_windows_vertex_buffer_method{"display_get_windows_vertex_buffer_method"};
game::Builtin draw_rectangle{"draw_rectangle"};
game::Builtin test_device_draw_calls{"test_device_draw_calls"};
game::Builtin game_end{"game_end"};
}  // namespace

GAME_EVENT(obj_vbmethod, Step, 0) {
  const int before[2] = {test_device_draw_calls(0).Int(), test_device_draw_calls(1).Int()};
  draw_rectangle(4, 4, 60, 40, 0);
  const int after[2] = {test_device_draw_calls(0).Int(), test_device_draw_calls(1).Int()};
  std::printf("vertex buffer method %d: %d drawn from memory, %d from vertex buffers\n",
              display_get_windows_vertex_buffer_method().Int(), after[0] - before[0], after[1] - before[1]);
  game_end();
}
