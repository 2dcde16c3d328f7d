// The entry points: saving into buffers and files, the queue of loads that
// the next step restores, and reading save files.
#include <cstdio>
#include <string>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "input/input.h"
#include "save_sections.h"
#include "savegame/savegame.h"

namespace {

// Room for the save-area path of a name.
constexpr size_t kPathCapacity = 1024;
// The buffer a file save starts with; it grows as needed.
constexpr int32_t kFileSaveStartSize = 131072;

int32_t g_queued = -1;     // the buffer the next step restores
int32_t g_ownBuffer = -1;  // the buffer a file load made, freed after the load

void Refuse(const char* builtin, const std::string& reason) {
  const std::string text = std::string(builtin) + ": " + reason;
  Error_Report(text.c_str(), false);
}

}  // namespace

bool GameSave_ToBuffer(int32_t id) {
  IBuffer* buffer = Buffer_GetFromIndex(id);
  if (buffer == nullptr) {
    DebugConsole()->Output("WARNING: No buffer available for %d\n", id);
    return false;
  }
  if (!GameSave_Write(buffer)) {
    Refuse("game_save_buffer", "the buffer cannot hold the saved game");
    return false;
  }
  return true;
}

bool GameSave_ToFile(const char* name) {
  if (name == nullptr || *name == '\0') {
    Refuse("game_save", "no file name");
    return false;
  }
  Buffer_Standard buffer(kFileSaveStartSize, buffer_grow, 1);
  if (!GameSave_Write(&buffer)) {
    Refuse("game_save", "the saved game does not fit in memory");
    return false;
  }
  // Written beside the target and renamed over it: a failure keeps the old file.
  return LoadSave_WriteSaveFile(name, buffer.GetData(), size_t(buffer.m_Position));
}

bool GameLoad_Queue(int32_t id) {
  if (g_ownBuffer != -1) {
    DebugConsole()->Output("WARNING: Load game being ignored due to load game already queued\n");
    return false;
  }
  if (Buffer_GetFromIndex(id) == nullptr) {
    DebugConsole()->Output("WARNING: No buffer available for %d\n", id);
    return false;
  }
  g_queued = id;
  return true;
}

bool GameLoad_FromFile(const char* name) {
  if (name == nullptr) {
    DebugConsole()->Output("WARNING: Game load failed, null filename passed\n");
    return false;
  }
  char path[kPathCapacity] = "";
  if (!LoadSave_MapSavePath(path, sizeof path, name) || !LoadSave_FileExists(path)) {
    if (!LoadSave_MapBundlePath(path, sizeof path, name) || !LoadSave_FileExists(path)) path[0] = '\0';
  }
  size_t size = 0;
  uint8_t* bytes = path[0] != '\0' ? LoadSave_ReadFile(path, &size) : nullptr;
  if (bytes == nullptr) {
    DebugConsole()->Output("WARNING: Game load failed, %s not found\n", path);
    return false;
  }
  if (size > size_t(BUFFER_MAX_SIZE)) {
    MEM_FREE(bytes);
    Refuse("game_load", std::string("the file ") + path + " is too large to be a saved game");
    return false;
  }
  const int32_t id = Buffer_CreateFromMemory(bytes, int32_t(size), true);
  // A load already pending keeps its place; the new buffer goes at once.
  if (!GameLoad_Queue(id)) {
    Buffer_Free(id);
    return false;
  }
  g_ownBuffer = id;
  return true;
}

bool GameLoad_Restore(IBuffer* buffer, std::string* error) {
  SaveReader reader(buffer);
  SavedGame game;
  if (!SavedGame_Read(reader, &game)) {
    if (error != nullptr) *error = reader.Error();
    return false;
  }
  // The virtual keys load all or nothing, last: after them nothing can fail.
  if (!VirtualKey_Load(buffer)) {
    if (error != nullptr) *error = "its virtual-key block does not check";
    return false;
  }
  SavedGame_Install(game);
  return true;
}

bool GameLoad_ProcessQueued() {
  if (g_queued == -1) return false;
  const int32_t id = g_queued;
  g_queued = -1;
  bool restored = false;
  if (IBuffer* buffer = Buffer_GetFromIndex(id); buffer == nullptr) {
    DebugConsole()->Output("WARNING: No buffer available for %d\n", id);
  } else {
    std::string error;
    restored = GameLoad_Restore(buffer, &error);
    if (!restored) Refuse("game_load", "the saved game was refused (" + error + "); the game goes on");
  }
  GameLoad_Reset();
  return restored;
}

void GameLoad_Reset() {
  g_queued = -1;
  if (g_ownBuffer != -1) Buffer_Free(g_ownBuffer);
  g_ownBuffer = -1;
}
