#include "core/game_loading.h"

#include "platform/frame_timer.h"

namespace {
GameSettings g_settings;
const int32_t* g_roomSpeed = nullptr;
int32_t g_framesLastSecond = 0;
}  // namespace

const GameSettings& Game_Settings() { return g_settings; }
GameSettings& Game_SettingsToFill() { return g_settings; }

double Game_FrameRate() {
  if (g_settings.secondGeneration) return FrameTimer_GetFPS(FrameTimer_Main());
  return g_roomSpeed != nullptr ? *g_roomSpeed : 30;
}

void Game_SetRoomSpeedSource(const int32_t* speed) { g_roomSpeed = speed; }
int32_t Game_FramesLastSecond() { return g_framesLastSecond; }
void Game_SetFramesLastSecond(int32_t frames) { g_framesLastSecond = frames; }
