// Test units for vertex formats and vertex buffers, written as the game's
// own are: they reach the runner only through core/game_api.h and
// world/unit_world.h.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

// The test client's own report of what the recording device received.
void TestClient_PrintRecordedDraws();

namespace {
game::Builtin vertex_format_begin{"vertex_format_begin"};
game::Builtin vertex_format_add_position{"vertex_format_add_position"};
game::Builtin vertex_format_add_colour{"vertex_format_add_colour"};
game::Builtin vertex_format_add_texcoord{"vertex_format_add_texcoord"};
game::Builtin vertex_format_end{"vertex_format_end"};
game::Builtin vertex_create_buffer{"vertex_create_buffer"};
game::Builtin vertex_begin{"vertex_begin"};
game::Builtin vertex_end{"vertex_end"};
game::Builtin vertex_position{"vertex_position"};
game::Builtin vertex_colour{"vertex_colour"};
game::Builtin vertex_texcoord{"vertex_texcoord"};
game::Builtin vertex_submit{"vertex_submit"};
game::Builtin vertex_freeze{"vertex_freeze"};
game::Builtin vertex_get_number{"vertex_get_number"};
game::Builtin buffer_create_from_vertex_buffer{"buffer_create_from_vertex_buffer"};
game::Builtin buffer_get_size{"buffer_get_size"};

double Real(game::Value v) { return v.IsUndefined() ? -99.0 : RValue_ToReal(v.Raw()); }
}  // namespace

// Frame 0: a format of position, colour and texture coordinate; a buffer of
// 300 vertices drawn as a list, then frozen and drawn again; its bytes as a
// binary buffer. Frame 1: a buffer whose last vertex is not whole is ended,
// which ends the run.
GAME_EVENT(obj_vertexer, Step, 0) {
  static int frame = 0;
  vertex_format_begin();
  vertex_format_add_position();
  vertex_format_add_colour();
  vertex_format_add_texcoord();
  const game::Value format = vertex_format_end();
  const game::Value buffer = vertex_create_buffer();
  vertex_begin(buffer, format);
  if (frame++ == 0) {
    std::printf("format %.0f\n", Real(format));
    for (int i = 0; i < 300; ++i) {
      vertex_position(buffer, i % 17, i % 13);
      vertex_colour(buffer, 0xFFFFFF, 1);
      vertex_texcoord(buffer, 0, 0);
    }
    vertex_end(buffer);
    std::printf("vertices %.0f\n", Real(vertex_get_number(buffer)));
    const game::Value bytes = buffer_create_from_vertex_buffer(buffer, 1, 1);
    std::printf("bytes %.0f\n", Real(buffer_get_size(bytes)));
    vertex_submit(buffer, 4, -1);
    vertex_freeze(buffer);
    vertex_submit(buffer, 4, -1);
    TestClient_PrintRecordedDraws();
  } else {
    vertex_position(buffer, 0, 0);
    std::fflush(stdout);
    vertex_end(buffer);
  }
}
