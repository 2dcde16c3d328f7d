// Questions about the machine and the running game, URLs opened in the
// user's browser, the release-mode switch of the checked builtins, game
// launches handed to the restart loop, and analytics events (no service here).
#include <ifaddrs.h>
#include <net/if.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "data/save_path.h"
#include "ds/ds.h"
#include "graphics/draw.h"
#include "platform/env.h"
#include "platform/spawn.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "services/os_services.h"
#include "platform_builtins.h"
#include "services/services.h"

namespace {

// 0 when the browser (the desktop's opener) was started, 1 when not.
int32_t OpenURL(const char* url) {
  // One argument of the opener's argument vector: no text of it can reach a shell.
  if (Process_SpawnDetached({"xdg-open", url})) return 0;
  Error_Report("Could not launch openUrl", false);
  return 1;
}

// A name of a file that exists: "file:/" and its path; empty otherwise.
std::string FileUrlOf(const char* name) {
  char path[1024];
  if (LoadSave_SaveFileExists(name) && LoadSave_MapSavePath(path, sizeof path, name)) return path;
  if (LoadSave_BundleFileExists(name) && LoadSave_MapBundlePath(path, sizeof path, name)) return path;
  return "";
}

void UrlOpen(RValue& r, int argc, RValue* args) {
  ResultReal(r, 0);
  if (argc < 1) return Error_Report("Illegal argument count", false);
  if (args[0].Kind() != VALUE_STRING) return Error_Report("Illegal argument type", false);
  const char* text = ArgText(args, 0);
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr || colon == text + 1) {
    if (!LoadSave_SaveFileExists(text) && !LoadSave_BundleFileExists(text)) {
      return Error_Report(
          "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included "
          "file.",
          false);
    }
    const std::string path = FileUrlOf(text);
    if (!path.empty()) return ResultReal(r, OpenURL(("file://" + path).c_str()));
  }
  if (strncasecmp(text, "file:/", 6) == 0) return Error_Report("file URI protocol not support.", false);
  ResultReal(r, OpenURL(OS_NormaliseUrl(text).c_str()));
}

}  // namespace

void F_GetTimer(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, double(Timing_Time())); }
void F_CodeIsCompiled(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, 1); }
void F_OsGetConfig(RValue& r, CInstance*, CInstance*, int, RValue*) {
  ResultText(r, Game_Settings().configName.c_str());
}

void F_OsGetLanguage(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultText(r, OS_GetLanguage().c_str()); }
void F_OsGetRegion(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultText(r, OS_GetRegion().c_str()); }

// Connected: some interface other than loopback is up and running.
void F_OsIsNetworkConnected(RValue& r, CInstance*, CInstance*, int, RValue*) {
  bool connected = false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a != nullptr && !connected; a = a->ifa_next) {
      const unsigned flags = a->ifa_flags;
      connected = a->ifa_addr != nullptr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
  }
  ResultReal(r, connected ? 1 : 0);
}

void F_RealZero1(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, 0); }
void F_RealMinusOne(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, -1); }
void F_OsPowersaveEnable(RValue&, CInstance*, CInstance*, int, RValue* args) { Arg_Bool(args, 0); }
// Orientation locking has no effect on the desktop.
void F_OsLockOrientation(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  Arg_Int32(args, 0);
  ResultReal(r, 0);
}
void F_WindowHasFocus(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, Window_State().focus ? 1 : 0); }
void F_UrlGetDomain(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultText(r, "localhost"); }
void F_ExtensionStubReal(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, 0); }
void F_ExtensionStubString(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultText(r, ""); }
void F_AnalyticsEvent(RValue&, CInstance*, CInstance*, int, RValue* args) { Arg_String(args, 0); }

void F_ZrgPlayerRestarted(RValue& r, CInstance*, CInstance*, int, RValue*) {
  ResultReal(r, Game_Settings().restarted ? 1 : 0);
}
void F_ZrgPlayerLaunchArgs(RValue& r, CInstance*, CInstance*, int, RValue*) {
  ResultText(r, Game_Settings().launchArguments.c_str());
}

// A new map of the machine's facts: the machine id as "udid" and the video
// adapters.
void F_OsGetInfo(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, OS_GetInfo()); }

void F_UrlOpen(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc != 1) {
    ResultReal(r, 0);
    return Error_Report("Illegal argument count", false);
  }
  UrlOpen(r, argc, args);
}
// The target and options of the longer forms are not used by a desktop browser.
void F_UrlOpenExt(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { UrlOpen(r, argc, args); }

GameSwitchRequest& Platform_GameSwitch() {
  static GameSwitchRequest request;
  return request;
}

void Platform_SetReleaseMode(bool release) {
  InitDataStructureAccessors(!release);
  Function_Vertex_BindChecked(!release);
}

void F_QelReleaseMode(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Platform_SetReleaseMode(Arg_Real(args, 0) >= 0.5);
}

void F_ZrgPlayerRun(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const char* game = ArgText(args, 0);
  const char* saveFolder = ArgText(args, 1);
  char path[2048] = {};
  if (LoadSave_SaveFileExists(game) || !LoadSave_BundleFileExists(game)) {
    LoadSave_MapSavePath(path, sizeof path, game);
  } else {
    LoadSave_MapBundlePath(path, sizeof path, game);
  }
  char folder[2048] = {};
  LoadSave_MapSavePath(folder, sizeof folder, saveFolder);
  if (path[0] != '\0') Platform_GameSwitch() = GameSwitchRequest{path, Game_Settings().gamePath, folder};
  DebugConsole()->Output("Launching game from zrg_player_run..\n");
}

// Pairs of a name and a number follow the event name; a malformed pair sends
// nothing. The desktop has no analytics service.
void F_AnalyticsEventExt(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  Arg_String(args, 0);
  if (argc < 3) return;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (args[i].Kind() != VALUE_STRING || args[i + 1].Kind() != VALUE_REAL) {
      return Error_Show("malformed analytics parameter must be string, number pair", false);
    }
  }
}
