// The service's start, frame update and shut-down, and the state they share.
#include "steam_service.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/program.h"
#include "ds/async.h"
#include "steam/steam.h"

namespace {

struct SteamState {
  bool initialised = false;  // g_bSteamInitialised
  bool startFailed = false;  // no further start in this run
  bool wanted = false;       // the header names an app id
  const char* failure = nullptr;
  std::unique_ptr<SteamLibrary> library;
  SteamInterfaces api;
  std::set<CCallbackBase*> requests;
};

SteamState& State() {
  static SteamState state;
  return state;
}

// The store's library under its Linux name.
constexpr const char* kClientLibraryName = "libsteam_api.so";
// A file the tests load in the store's place; empty for the store's own.
std::string g_libraryPath;

void WarningHook(int32_t, const char* text) { DebugConsole()->Output("%s", Steam_Text(text)); }

// The executable's folder without its last '/', empty when unknown.
std::string ExecutableFolder() {
  std::string folder = Game_Settings().executableFolder;
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

// Where the store's library is looked for: a game ships it beside its
// executable, so that copy comes first, then the dynamic linker's search.
// The working folder is never searched.
std::vector<std::string> LibraryPaths() {
  if (!g_libraryPath.empty()) return {g_libraryPath};
  std::vector<std::string> paths;
  const std::string folder = ExecutableFolder();
  if (!folder.empty()) paths.push_back(folder + "/" + kClientLibraryName);
  paths.emplace_back(kClientLibraryName);
  return paths;
}

// Writes the app id beside the executable, where the library looks for it.
void WriteAppIdFile(int32_t appId) {
  const std::string folder = ExecutableFolder();
  std::string path = (folder.empty() ? std::string(".") : folder) + "/steam_appid.txt";
  if (path.size() > 1023) path.resize(1023);
  DebugConsole()->Output("steamfile:%s\n", path.c_str());
  State().wanted = true;
  if (appId <= 0) return;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    DebugConsole()->Output("Failed to open %s\n", path.c_str());
    return;
  }
  std::fprintf(file, "%d", appId);
  std::fclose(file);
}

bool LoadSteamLib() {
  SteamState& state = State();
  state.library = Steam_LoadLibrary(LibraryPaths(), &state.failure);
  return state.library != nullptr;
}

// The client object's getters: the utils interface is taken with the pipe
// alone, every other with the user and the pipe.
using UserGetter = void* (ISteamClient::*)(HSteamUser, HSteamPipe, const char*);
using PipeGetter = void* (ISteamClient::*)(HSteamPipe, const char*);
void* Take(ISteamClient* client, UserGetter get, HSteamUser user, HSteamPipe pipe, const char* version) {
  return (client->*get)(user, pipe, version);
}
void* Take(ISteamClient* client, PipeGetter get, HSteamUser, HSteamPipe pipe, const char* version) {
  return (client->*get)(pipe, version);
}

// Fills the interface context in the client's order and stops at the first
// interface refused; the ones taken before it stay.
void TakeInterfaces(ISteamClient* client, const SteamEntryPoints& api, SteamInterfaces* context) {
  const HSteamUser user = api.SteamAPI_GetHSteamUser();
  const HSteamPipe pipe = api.SteamAPI_GetHSteamPipe();
#define STEAM_TAKE(name, version, slot)                                                     \
  context->slots[slot] = Take(client, &ISteamClient::GetISteam##name, user, pipe, version); \
  if (context->slots[slot] == nullptr) return;
  STEAM_CLIENT_INTERFACES(STEAM_TAKE)
#undef STEAM_TAKE
}

void FreeSteamLib() {
  State().library.reset();
  State().api = SteamInterfaces{};
}

bool SteamInitLibrary() {
  SteamState& state = State();
  DebugConsole()->Output("Steam - SteamAPI_InitSafe\n");
  if (!state.library->api.SteamAPI_InitSafe()) {
    DebugConsole()->Output("SteamAPI_InitSafe() failed\n");
    state.failure = "Steam must be running to play this game (SteamAPI_InitSafe() failed)";
    return false;
  }
  // The start goes on with whatever interfaces the client gave.
  state.api = SteamInterfaces{};
  ISteamClient* client = state.library->api.SteamClient();
  if (client != nullptr) TakeInterfaces(client, state.library->api, &state.api);
  DebugConsole()->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
  if (client != nullptr) client->SetWarningMessageHook(WarningHook);
  DebugConsole()->Output("Steam - Steam_UserStats_Init()\n");
  Steam_UserStats_Init();
  DebugConsole()->Output("Steam - Steam_RemoteStorage_Init()\n");
  Steam_RemoteStorage_Init();
  DebugConsole()->Output("Steam - Steam_Screenshots_Init()\n");
  Steam_Screenshots_Init();
  DebugConsole()->Output("Steam - Steam_Friends_Init()\n");
  Steam_Friends_Init();
  DebugConsole()->Output("Steam - Steam_UGC_Init()\n");
  Steam_UGC_Init();
  state.initialised = true;
  DebugConsole()->Output("g_bSteamInitialised being set to true");
  return true;
}

// Every handler family stops, then the library; waiting requests go with it.
void StopHandlers() {
  Steam_UserStats_Shutdown();
  Steam_RemoteStorage_Shutdown();
  Steam_Screenshots_Shutdown();
  Steam_Friends_Shutdown();
  Steam_UGC_Shutdown();
  std::set<CCallbackBase*> requests;
  requests.swap(State().requests);
  for (CCallbackBase* request : requests) delete request;
}

}  // namespace

const SteamLibrary* Steam_Library() { return State().library.get(); }
const SteamInterfaces& Steam_Api() { return State().api; }
void Steam_SetLibraryPath(const char* path) { g_libraryPath = path != nullptr ? path : ""; }

void Steam_ResetForTests() {
  Steam_Shutdown();
  FreeSteamLib();
  State().startFailed = false;
  State().wanted = false;
  State().failure = nullptr;
}

uint32_t Steam_AppId() { return Steam_Api().Utils() != nullptr ? Steam_Api().Utils()->GetAppID() : 0; }
bool Steam_LoggedOn() { return Steam_Api().User() != nullptr && Steam_Api().User()->BLoggedOn(); }

void Steam_PostEvent(int32_t mapId) { Async_PostMapEvent(mapId, ASYNC_STEAM); }

void Steam_TrackRequest(CCallbackBase* request) { State().requests.insert(request); }
void Steam_ForgetRequest(CCallbackBase* request) { State().requests.erase(request); }

bool Steam_IsInitialised() { return State().initialised; }

void Steam_Init() {
  SteamState& state = State();
  if (state.initialised || state.startFailed) {
    DebugConsole()->Output("Steam already initialised\n");
    return;
  }
  const int32_t appId = Game_Settings().steamAppId;
  if (appId != 0) WriteAppIdFile(appId);
  if (!state.wanted) return;
  DebugConsole()->Output("Steam_Init\n");
  bool ok = LoadSteamLib();
  if (!ok) {
    DebugConsole()->Output("Failed LoadSteamLib() call: %s\n", state.failure ? state.failure : "");
  } else {
    ok = SteamInitLibrary();
    DebugConsole()->Output("Steam_Init\n");
  }
  if (ok) {
    DebugConsole()->Output("LoadSteamLib and _steamInit both ok\n");
    return;
  }
  state.startFailed = true;
  if (state.failure != nullptr) {
    DebugConsole()->Output("SteamInit failed: %s\n", state.failure);
  } else {
    DebugConsole()->Output("SteamInit failed with no msg\n");
  }
  FreeSteamLib();
}

void Steam_Update() {
  if (!State().initialised) return;
  State().library->api.SteamAPI_RunCallbacks();
  Steam_UserStats_StoreStep();
}

void Steam_Shutdown() {
  SteamState& state = State();
  if (!state.initialised) return;
  DebugConsole()->Output("Steam_Shutdown\n");
  StopHandlers();
  state.library->api.SteamAPI_Shutdown();
  state.initialised = false;
  FreeSteamLib();
}
