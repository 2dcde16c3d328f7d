// A client with a few game units of its own, for tests that run the whole
// runner on a container built by our writer. "--list-units" prints the unit
// names in code-index order, one a line.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/game_api.h"
#include "runner/process_entry.h"

GAME_EVENT(qel_Room_rm_first_Create) {
  UNIT_TRACE("qel_Room_rm_first_Create");
  DebugConsole()->Output("room creation code ran\n");
}

// Crashes on purpose: headless runs report the running units and exit 1.
GAME_EVENT(qel_Room_rm_crash_Create) {
  UNIT_TRACE("qel_Room_rm_crash_Create");
  std::raise(SIGSEGV);
}

GAME_EVENT(qel_Object_obj_hero_Create_0) { UNIT_TRACE("qel_Object_obj_hero_Create_0"); }

GAME_SCRIPT(qel_Script_hello) {
  UNIT_TRACE("qel_Script_hello");
  game::Return(result, game::Value("hello"));
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list-units") == 0) {
    const CompiledGameInfo* info = GameUnits_Info();
    for (int32_t i = 0; i < info->unitCount; ++i) std::printf("%s\n", info->units[i].name);
    return 0;
  }
  return Runner_Main(argc, argv);
}
