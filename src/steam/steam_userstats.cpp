// Statistics and achievements: the user's values are asked for once at the
// start, changes are allowed only once they arrived, and every change of a
// frame reaches the library in one store at the next frame update.
#include <memory>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "steam_builtins.h"
#include "steam_callbacks.h"
#include "steam_leaderboards.h"
#include "steam_service.h"

namespace {

bool g_statsReceived = false;
bool g_storePending = false;

// Records of other apps are not ours: the game id carries the app id in its
// low word and nothing in its high word.
bool ForThisApp(uint64_t gameId) { return gameId == uint64_t(Steam_AppId()); }

struct UserStatCallbacks {
  CCallback<UserStatsStored_t> stored{[](const UserStatsStored_t& record) {
    if (!ForThisApp(record.m_nGameID)) return;
    if (record.m_eResult == 1) {
      DebugConsole()->Output("StoreStats - success\n");
    } else if (record.m_eResult == 8) {
      DebugConsole()->Output("StoreStats - some failed to validate\n");
    } else {
      DebugConsole()->Output("Error storing stats\n");
    }
  }};
  CCallback<UserAchievementStored_t> achievementStored{[](const UserAchievementStored_t& record) {
    if (ForThisApp(record.m_nGameID)) DebugConsole()->Output("achievement store SUCCESS\n");
  }};
  CCallback<UserStatsReceived_t> received{[](const UserStatsReceived_t& record) {
    if (!ForThisApp(record.m_nGameID)) return;
    if (record.m_eResult == 1) {
      DebugConsole()->Output("Received stats and achievements from Steam\n");
      g_statsReceived = true;
    } else {
      DebugConsole()->Output("RequestStats - failed: %d\n", record.m_eResult);
    }
  }};
};
std::unique_ptr<UserStatCallbacks> g_userStatCallbacks;

// The user-stats interface once the values arrived, else null.
ISteamUserStats* ReadyStats() { return g_statsReceived ? Steam_Api().UserStats() : nullptr; }

// An accepted change asks for a store at the next frame update.
double Changed(bool accepted) {
  if (accepted) g_storePending = true;
  return accepted ? 1 : 0;
}

}  // namespace

void Steam_UserStats_Init() {
  g_userStatCallbacks = std::make_unique<UserStatCallbacks>();
  Leaderboards_Init();
  g_statsReceived = false;
  g_storePending = false;
  if (Steam_Api().UserStats() != nullptr) Steam_Api().UserStats()->RequestCurrentStats();
}

void Steam_UserStats_Shutdown() {
  g_userStatCallbacks.reset();
  Leaderboards_Shutdown();
}

void Steam_UserStats_StoreStep() {
  ISteamUserStats* stats = Steam_Api().UserStats();
  if (!g_statsReceived || !g_storePending || stats == nullptr) return;
  DebugConsole()->Output("StoreStats called\n");
  g_storePending = !stats->StoreStats();
}

STEAM_BUILTIN(steam_stats_ready) { ResultReal(result, g_statsReceived ? 1 : 0); }

STEAM_BUILTIN(steam_set_achievement) {
  ISteamUserStats* stats = ReadyStats();
  ResultReal(result, stats ? Changed(stats->SetAchievement(ArgText(args, 0))) : 0);
}

STEAM_BUILTIN(steam_get_achievement) {
  ISteamUserStats* stats = ReadyStats();
  bool achieved = false;
  ResultReal(result, stats && stats->GetAchievement(ArgText(args, 0), &achieved) && achieved ? 1 : 0);
}

STEAM_BUILTIN(steam_clear_achievement) {
  ISteamUserStats* stats = ReadyStats();
  ResultReal(result, stats ? Changed(stats->ClearAchievement(ArgText(args, 0))) : 0);
}

STEAM_BUILTIN(steam_set_stat_int) {
  ISteamUserStats* stats = ReadyStats();
  ResultReal(result, stats ? Changed(stats->SetStat(ArgText(args, 0), Arg_Int32(args, 1))) : 0);
}

STEAM_BUILTIN(steam_set_stat_float) {
  ISteamUserStats* stats = ReadyStats();
  ResultReal(result, stats ? Changed(stats->SetStat(ArgText(args, 0), float(Arg_Real(args, 1)))) : 0);
}

STEAM_BUILTIN(steam_set_stat_avg_rate) {
  ISteamUserStats* stats = ReadyStats();
  ResultReal(
      result,
      stats ? Changed(stats->UpdateAvgRateStat(ArgText(args, 0), float(Arg_Real(args, 1)), Arg_Real(args, 2))) : 0);
}

STEAM_BUILTIN(steam_get_stat_int) {
  ISteamUserStats* stats = ReadyStats();
  int32_t value = 0;
  ResultReal(result, stats && stats->GetStat(ArgText(args, 0), &value) ? value : 0);
}

namespace {

// Float and average-rate statistics are both read as floats.
void GetFloatStat(RValue& result, RValue* args) {
  ISteamUserStats* stats = ReadyStats();
  float value = 0;
  ResultReal(result, stats && stats->GetStat(ArgText(args, 0), &value) ? double(value) : 0.0);
}
// The resets ask for a store whatever the library answered.
void ResetStats(RValue& result, bool achievementsToo) {
  ISteamUserStats* stats = ReadyStats();
  if (stats == nullptr) return ResultReal(result, 0);
  stats->ResetAllStats(achievementsToo);
  g_storePending = true;
  ResultReal(result, 1);
}

}  // namespace

STEAM_BUILTIN(steam_get_stat_float) { GetFloatStat(result, args); }
STEAM_BUILTIN(steam_get_stat_avg_rate) { GetFloatStat(result, args); }
STEAM_BUILTIN(steam_reset_all_stats) { ResetStats(result, false); }
STEAM_BUILTIN(steam_reset_all_stats_achievements) { ResetStats(result, true); }
