#include "core/game_settings.h"

namespace {
GameSettings g_settings;
}  // namespace

const GameSettings& Game_Settings() { return g_settings; }
GameSettings& Game_SettingsToFill() { return g_settings; }
