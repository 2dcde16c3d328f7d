// The overlay, the user, languages and screenshots.
#include <memory>
#include <string>

#include "core/diagnostics.h"
#include "ds/ds.h"
#include "ds/async.h"
#include "steam_builtins.h"
#include "steam_callbacks.h"
#include "steam_files.h"
#include "steam_service.h"

namespace {

const char* const kOverlayDialogs[] = {"Friends",  "Community",         "Players",
                                       "Settings", "OfficialGameGroup", "Achievements"};

bool g_overlayActive = false;
bool g_screenshotRequested = false;
std::unique_ptr<CCallback<GameOverlayActivated_t>> g_overlay;
std::unique_ptr<CCallback<ScreenshotRequested_t>> g_screenshots;

ISteamFriends* Friends() { return Steam_Api().Friends(); }

}  // namespace

void Steam_Screenshots_Init() {
  g_screenshotRequested = false;
  g_screenshots = std::make_unique<CCallback<ScreenshotRequested_t>>(
      [](const ScreenshotRequested_t&) { g_screenshotRequested = true; });
  if (Steam_Api().Screenshots() != nullptr) Steam_Api().Screenshots()->HookScreenshots(true);
}
void Steam_Screenshots_Shutdown() { g_screenshots.reset(); }

void Steam_Friends_Init() {
  g_overlayActive = false;
  g_overlay = std::make_unique<CCallback<GameOverlayActivated_t>>([](const GameOverlayActivated_t& record) {
    g_overlayActive = record.m_bActive != 0;
    DebugConsole()->Output(g_overlayActive ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
  });
}
void Steam_Friends_Shutdown() { g_overlay.reset(); }

STEAM_BUILTIN(steam_initialised) { ResultReal(result, 1); }

STEAM_BUILTIN(steam_activate_overlay) {
  const int32_t dialog = Arg_Int32(args, 0);
  if (dialog < 0 || dialog > 5 || Friends() == nullptr) return ResultReal(result, 0);
  Friends()->ActivateGameOverlay(kOverlayDialogs[dialog]);
  ResultReal(result, 1);
}

STEAM_BUILTIN(steam_is_overlay_enabled) {
  ResultReal(result, Steam_Api().Utils() && Steam_Api().Utils()->IsOverlayEnabled() ? 1 : 0);
}
STEAM_BUILTIN(steam_is_overlay_activated) { ResultReal(result, g_overlayActive ? 1 : 0); }

STEAM_BUILTIN(steam_activate_overlay_browser) {
  if (Friends() == nullptr) return ResultReal(result, 0);
  Friends()->ActivateGameOverlayToWebPage(ArgText(args, 0));
  ResultReal(result, 1);
}
STEAM_BUILTIN(steam_activate_overlay_user) {
  if (Friends() == nullptr) return ResultReal(result, 0);
  Friends()->ActivateGameOverlayToUser(ArgText(args, 0), uint64_t(Arg_Int64(args, 1)));
  ResultReal(result, 1);
}
STEAM_BUILTIN(steam_activate_overlay_store) {
  if (Friends() == nullptr) return ResultReal(result, 0);
  Friends()->ActivateGameOverlayToStore(uint32_t(Arg_Int32(args, 0)), 0);
  ResultReal(result, 1);
}

STEAM_BUILTIN(steam_get_persona_name) {
  ResultText(result, Friends() ? Steam_Text(Friends()->GetPersonaName()) : "Unknown");
}

// A name the library already has arrives as an event in this frame's
// asynchronous pass; one it must fetch first gives the id and no event.
STEAM_BUILTIN(steam_get_user_persona_name) {
  const uint64_t user = uint64_t(Arg_Int64(args, 0));
  if (Friends() == nullptr) return ResultReal(result, 0);
  if (Friends()->RequestUserInformation(user, true)) return ResultReal(result, Async_NextRequestId());
  const std::string name = Steam_Text(Friends()->GetFriendPersonaName(user));
  const int32_t id = Async_NextRequestId();
  const int32_t map = DS_MapCreate();
  DS_MapAddString(map, "event_type", "user_persona_name");
  DS_MapAddReal(map, "id", id);
  DS_MapAddString(map, "persona_name", name.c_str());
  DS_MapAddInt64(map, "steamid", int64_t(user));
  Steam_PostEvent(map);
  ResultReal(result, id);
}

STEAM_BUILTIN(steam_is_user_logged_on) { ResultReal(result, Steam_LoggedOn() ? 1 : 0); }
STEAM_BUILTIN(steam_get_user_steam_id) {
  Steam_ResultInt64(result, Steam_Api().User() ? int64_t(Steam_Api().User()->GetSteamID()) : 0);
}
STEAM_BUILTIN(steam_get_user_account_id) {
  ResultReal(result, Steam_Api().User() ? double(uint32_t(Steam_Api().User()->GetSteamID())) : 0);
}
STEAM_BUILTIN(steam_get_app_id) { ResultReal(result, double(Steam_AppId())); }

STEAM_BUILTIN(steam_current_game_language) {
  ResultText(result, Steam_Api().Apps() ? Steam_Text(Steam_Api().Apps()->GetCurrentGameLanguage()) : "");
}
STEAM_BUILTIN(steam_available_languages) {
  ResultText(result, Steam_Api().Apps() ? Steam_Text(Steam_Api().Apps()->GetAvailableGameLanguages()) : "");
}

STEAM_BUILTIN(steam_is_screenshot_requested) {
  ResultReal(result, g_screenshotRequested ? 1 : 0);
  g_screenshotRequested = false;
}

STEAM_BUILTIN(steam_send_screenshot) {
  const char* file = ArgText(args, 0);
  const std::string path = Steam_FindLocal(file);
  if (path.empty() || Steam_Api().Screenshots() == nullptr) {
    DebugConsole()->Output("steam_send_screenshot: failed to find file %s\n", file);
    return ResultReal(result, -1);
  }
  ResultReal(result, double(Steam_Api().Screenshots()->AddScreenshotToLibrary(path.c_str(), nullptr, Arg_Int32(args, 1),
                                                                              Arg_Int32(args, 2))));
}
