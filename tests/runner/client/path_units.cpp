// Units of the test client for draw_path: the room's creation code draws the
// game's paths, moved and where they stand, and one that does not exist.
#include "core/game_api.h"
#include "world/unit_world.h"

void TestClient_PrintRecordedStrips();

namespace {
game::Builtin draw_path{"draw_path"};
game::Builtin draw_set_colour{"draw_set_colour"};
}  // namespace

// Path 0: open, (10, 10) to (50, 10). Path 1: closed, (0, 0), (30, 0), (0, 40).
// Path 2: open, (0, 0) to (40000, 0), longer than one piece of the strip.
// Path 3: open, (0, 0) to (1e15, 0). Path 4: open, (0, 0) to (1e30, 0),
// whose length overflows.
GAME_ROOM_CODE(rm_paths) {
  draw_set_colour(0x00FF00);
  TestClient_PrintRecordedStrips();  // what the room's start drew is not ours
  draw_path(0, 100, 100, false);
  TestClient_PrintRecordedStrips();
  draw_path(0, 100, 100, true);
  TestClient_PrintRecordedStrips();
  draw_path(1, 200, 50, false);
  TestClient_PrintRecordedStrips();
  draw_path(2, 0, 0, true);
  TestClient_PrintRecordedStrips();
  draw_path(3, 0, 0, true);
  TestClient_PrintRecordedStrips();
  draw_path(4, 0, 0, true);
  TestClient_PrintRecordedStrips();
  draw_path(7, 0, 0, false);
  TestClient_PrintRecordedStrips();
}
