// Fuzzes the reading of saved games: the bytes are restored into a small
// game (two variables, two room slots, layers in use), as game_load_buffer
// does at the start of a step. A save that is accepted is installed and then
// taken down again, so that every input starts from the same game.
#include <cstring>
#include <memory>
#include <string>

#include "core/game_loading.h"
#include "core/program.h"
#include "data/buffer.h"
#include "fuzz_support.h"
#include "savegame/savegame.h"
#include "scene/camera.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

void Setup() {
  fuzz::SetUpHeadless();
  Code_Variable_Init(2, 2);
  Variable_CreateGlobalObject(2);
  Game_SettingsToFill().secondGeneration = true;
  Layer_GameUsesLayers() = true;
  for (int32_t i = 0; i < 2; ++i) Room_SetTemplate(i, std::make_unique<CRoom>());
}

void TakeDown() {
  Room_SetCurrent(-1, nullptr);
  Room_RuntimeTable().clear();
  Instance_DeleteAll();
  Camera_Manager().Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size > (1u << 20)) return 0;
  Buffer_Standard buffer(int32_t(size), buffer_fixed, 1);
  if (size > 0) std::memcpy(buffer.m_Data, data, size);
  std::string error;
  try {
    GameLoad_Restore(&buffer, &error);
  } catch (const fuzz::ExitRequested&) {
  }
  TakeDown();
  return 0;
}
