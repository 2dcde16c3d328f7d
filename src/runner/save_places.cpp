// Where the file names of game code map to, set as each game starts.
#include "save_places.h"

#include <string>

#include "core/diagnostics.h"
#include "data/atomic_file.h"
#include "data/save_path.h"
#include "game_header.h"
#include "runner_state.h"
#include "world/room.h"

namespace {

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

void Runner_SetSavePlaces() {
  SavePathPlaces& places = LoadSave_Places();
  places.gameDirectory = WithoutTrailingSlash(Runner_GetGameDirectory());
  places.saveArea = LoadSave_SaveAreaFor(Runner_Config().header.gameName.c_str());
  places.workingDirectory = WithoutTrailingSlash(Global_State().workingDirectory);
  Global_State().saveArea = places.saveArea;
  DebugConsole()->Output("SavePrePend = %s/\n", places.saveArea.c_str());
  // A run killed while it saved leaves its temporary files behind.
  if (!places.saveArea.empty()) {
    if (const size_t stale = AtomicFile_RemoveStale(places.saveArea))
      DebugConsole()->Output("Removed %zu temporary files of unfinished saves\n", stale);
  }
}
