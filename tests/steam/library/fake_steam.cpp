// The fake library's objects and entry points: the client object and the
// interfaces it hands out, each pointing at its generated slot table; the
// call log; and the delivery of records to the runner's callback objects.
#include "fake_steam.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "fake_steam_answers.h"
#include "steam_abi_tables.h"

namespace {

std::unique_ptr<FakeSteam> g_fake;

// The library's own state, made on first use: a populated world when no
// test made one first (a whole client loading the library by itself).
FakeSteam& Instance() {
  if (!g_fake) {
    g_fake = std::make_unique<FakeSteam>();
    g_fake->Populate();
  }
  return *g_fake;
}

// A callback object's data, at its published places: the flags byte after
// the table pointer, then the record's callback id.
constexpr size_t kCallbackFlagsAt = 8;
constexpr size_t kCallbackIdAt = 12;
constexpr uint8_t kCallbackRegistered = 0x01;

uint8_t& CallbackFlags(void* object) { return static_cast<uint8_t*>(object)[kCallbackFlagsAt]; }
int32_t CallbackId(void* object) {
  int32_t id;
  std::memcpy(&id, static_cast<const char*>(object) + kCallbackIdAt, sizeof id);
  return id;
}

// What the interfaces the fake does not serve are: something, never called.
int g_unused;

}  // namespace

// ---------------------------------------------------------------------------
// The objects

struct FakeSteam::Objects {
  explicit Objects(FakeSteam& steam)
      // clang-format off
      : client(steam), user(steam), friends(steam), utils(steam), userStats(steam), apps(steam),
        remoteStorage(steam), screenshots(steam), ugc(steam) {}
  // clang-format on
  FakeClient client;
  FakeUser user;
  FakeFriends friends;
  FakeUtils utils;
  FakeUserStats userStats;
  FakeApps apps;
  FakeRemoteStorage remoteStorage;
  FakeScreenshots screenshots;
  FakeUgc ugc;
  steam_abi::Object clientObject{steam_abi::ISteamClient_Table<FakeClient>(), &client, "ISteamClient"};
  steam_abi::Object userObject{steam_abi::ISteamUser_Table<FakeUser>(), &user, "ISteamUser"};
  steam_abi::Object friendsObject{steam_abi::ISteamFriends_Table<FakeFriends>(), &friends, "ISteamFriends"};
  steam_abi::Object utilsObject{steam_abi::ISteamUtils_Table<FakeUtils>(), &utils, "ISteamUtils"};
  steam_abi::Object userStatsObject{steam_abi::ISteamUserStats_Table<FakeUserStats>(), &userStats, "ISteamUserStats"};
  steam_abi::Object appsObject{steam_abi::ISteamApps_Table<FakeApps>(), &apps, "ISteamApps"};
  steam_abi::Object remoteStorageObject{steam_abi::ISteamRemoteStorage_Table<FakeRemoteStorage>(), &remoteStorage,
                                        "ISteamRemoteStorage"};
  steam_abi::Object screenshotsObject{steam_abi::ISteamScreenshots_Table<FakeScreenshots>(), &screenshots,
                                      "ISteamScreenshots"};
  steam_abi::Object ugcObject{steam_abi::ISteamUGC_Table<FakeUgc>(), &ugc, "ISteamUGC"};
};

FakeSteam::FakeSteam() : objects_(std::make_unique<Objects>(*this)) {}
FakeSteam::~FakeSteam() = default;

void* FakeSteam::Client() { return &objects_->clientObject; }

// The versions of the interfaces the fake has no table for are the ones the
// runner asks for; the others' come with their tables.
void* FakeSteam::Interface(int index, const char** version) {
  struct Given {
    const char* version;
    void* object;
  };
  Objects& o = *objects_;
  const Given given[] = {
      {steam_abi::ISteamUser_Version, &o.userObject},
      {steam_abi::ISteamFriends_Version, &o.friendsObject},
      {steam_abi::ISteamUtils_Version, &o.utilsObject},
      {"SteamMatchMaking009", &g_unused},
      {"SteamMatchMakingServers002", &g_unused},
      {steam_abi::ISteamUserStats_Version, &o.userStatsObject},
      {steam_abi::ISteamApps_Version, &o.appsObject},
      {"SteamNetworking005", &g_unused},
      {steam_abi::ISteamRemoteStorage_Version, &o.remoteStorageObject},
      {steam_abi::ISteamScreenshots_Version, &o.screenshotsObject},
      {"STEAMHTTP_INTERFACE_VERSION002", &g_unused},
      {"STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001", &g_unused},
      {"SteamController003", &g_unused},
      {steam_abi::ISteamUGC_Version, &o.ugcObject},
      {"STEAMAPPLIST_INTERFACE_VERSION001", &g_unused},
      {"STEAMMUSIC_INTERFACE_VERSION001", &g_unused},
      {"STEAMMUSICREMOTE_INTERFACE_VERSION001", &g_unused},
      {"STEAMHTMLSURFACE_INTERFACE_VERSION_003", &g_unused},
      {"STEAMINVENTORY_INTERFACE_V001", &g_unused},
      {"STEAMVIDEO_INTERFACE_V001", &g_unused},
  };
  if (index < 0 || size_t(index) >= std::size(given)) return nullptr;
  *version = given[index].version;
  return given[index].object;
}

FakeSteam* Fake() { return g_fake.get(); }

FakeSteam& FakeSteam_Reset() {
  g_fake = std::make_unique<FakeSteam>();
  return *g_fake;
}

// ---------------------------------------------------------------------------
// The call log

namespace steam_abi {

void OnCall(const Object& self, int, const char* name, std::initializer_list<std::string> args) {
  std::string line = std::string(self.interface) + "::" + name + "(";
  bool first = true;
  for (const std::string& arg : args) {
    if (!first) line += ", ";
    line += arg;
    first = false;
  }
  Instance().calls.push_back(line + ")");
}

std::string ArgString(const char* text) { return text != nullptr ? "\"" + std::string(text) + "\"" : "null"; }
std::string ArgBool(bool flag) { return flag ? "true" : "false"; }
std::string ArgFloat(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%gf", double(value));
  return text;
}
std::string ArgDouble(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
std::string ArgPointer(const void* pointer, const char* type) {
  return pointer != nullptr ? "<" + std::string(type) + ">" : "null";
}
std::string ArgStrings(const void* steamParamStringArray) {
  if (steamParamStringArray == nullptr) return "null";
  const SteamParamStringArray_t list = SteamParamStringArray_t::From(steamParamStringArray);
  std::string text = "[";
  for (int32_t i = 0; i < list.m_nNumStrings(); ++i) {
    text += (i > 0 ? ", " : "") + ArgString(list.m_ppStrings()[i]);
  }
  return text + "]";
}

}  // namespace steam_abi

// ---------------------------------------------------------------------------
// Delivery

bool FakeSteam::Expects(void* target, const Due& due) {
  const int32_t size = steam_abi::CallbackBase_GetCallbackSizeBytes(target);
  const bool idRight = due.call == 0 || CallbackId(target) == due.id;
  if (idRight && size == due.size) return true;
  ++mismatches;
  calls.push_back("mismatch " + std::to_string(due.id) + " " + std::to_string(CallbackId(target)) + " " +
                  std::to_string(size));
  return false;
}

void FakeSteam::Deliver(void* target, const Due& due, FakeRun run) {
  if (!Expects(target, due)) return;
  if (run == FakeRun::kRecordOnly) {
    steam_abi::CallbackBase_Run(target, due.record);
  } else {
    steam_abi::CallbackBase_Run(target, due.record, due.ioFailure, due.call);
  }
}

void FakeSteam::RunCallbacks() {
  std::vector<Due> ready;
  ready.swap(due_);
  for (const Due& due : ready) {
    if (due.call == 0) {
      std::vector<void*> targets;
      for (auto [it, end] = callbacks_.equal_range(due.id); it != end; ++it) targets.push_back(it->second);
      for (void* target : targets) Deliver(target, due, broadcastRun);
      continue;
    }
    auto it = results_.find(due.call);
    if (it == results_.end()) continue;
    void* target = it->second;
    results_.erase(it);  // the library forgets a call result it runs
    Deliver(target, due, resultRun);
  }
}

// Registering marks the object registered, unregistering clears the mark.
void FakeSteam::RegisterCallback(void* callback, int32_t id) {
  callbacks_.insert({id, callback});
  CallbackFlags(callback) |= kCallbackRegistered;
}

void FakeSteam::UnregisterCallback(void* callback) {
  for (auto it = callbacks_.begin(); it != callbacks_.end();) {
    it = it->second == callback ? callbacks_.erase(it) : std::next(it);
  }
  CallbackFlags(callback) &= uint8_t(~kCallbackRegistered);
}

// ---------------------------------------------------------------------------
// The client object: an interface for its own version and handles only,
// until the client refuses the rest.

void* FakeClient::Give(int index, bool handlesRight, const char* version) {
  const char* expected = nullptr;
  void* object = steam.Interface(index, &expected);
  if (index >= steam.interfacesGiven || object == nullptr || version == nullptr ||
      std::strcmp(version, expected) != 0 || !handlesRight) {
    steam.calls.push_back("refused " + steam_abi::ArgString(version));
    return nullptr;
  }
  return object;
}

#define FAKE_GETTER(name, index)                                                       \
  void* FakeClient::GetISteam##name(int32_t user, int32_t pipe, const char* version) { \
    return Give(index, user == FakeSteam::kUser && pipe == FakeSteam::kPipe, version); \
  }
FAKE_GETTER(User, 0)
FAKE_GETTER(Friends, 1)
FAKE_GETTER(Matchmaking, 3)
FAKE_GETTER(MatchmakingServers, 4)
FAKE_GETTER(UserStats, 5)
FAKE_GETTER(Apps, 6)
FAKE_GETTER(Networking, 7)
FAKE_GETTER(RemoteStorage, 8)
FAKE_GETTER(Screenshots, 9)
FAKE_GETTER(HTTP, 10)
FAKE_GETTER(UnifiedMessages, 11)
FAKE_GETTER(Controller, 12)
FAKE_GETTER(UGC, 13)
FAKE_GETTER(AppList, 14)
FAKE_GETTER(Music, 15)
FAKE_GETTER(MusicRemote, 16)
FAKE_GETTER(HTMLSurface, 17)
FAKE_GETTER(Inventory, 18)
FAKE_GETTER(Video, 19)
#undef FAKE_GETTER

void* FakeClient::GetISteamUtils(int32_t pipe, const char* version) {
  return Give(2, pipe == FakeSteam::kPipe, version);
}

void FakeClient::SetWarningMessageHook(steam_abi::WarningHook hook) { steam.warningHook = hook; }

// ---------------------------------------------------------------------------
// The entry points, as the store's library exports them, with its published
// C signatures. The two classes are only named: a caller checked for the
// function's type (the sanitiser's function check) sees the type it calls.

class ISteamClient;
class CCallbackBase;

extern "C" {

bool SteamAPI_Init() { return true; }
bool SteamAPI_InitSafe() {
  ++Instance().initCalls;
  return Instance().initSafe;
}
ISteamClient* SteamClient() { return static_cast<ISteamClient*>(Instance().Client()); }
void SteamAPI_RunCallbacks() { Instance().RunCallbacks(); }
// The call log goes to the file the environment names, for runs of a whole
// client.
void SteamAPI_Shutdown() {
  Instance().calls.push_back("SteamAPI_Shutdown()");
  if (const char* path = std::getenv("VESK_FAKE_STEAM_CALLS")) {
    std::ofstream log(path, std::ios::app);
    for (const std::string& call : Instance().calls) log << call << "\n";
  }
}
int32_t SteamAPI_GetHSteamUser() { return FakeSteam::kUser; }
int32_t SteamAPI_GetHSteamPipe() { return FakeSteam::kPipe; }
void SteamAPI_RegisterCallback(CCallbackBase* callback, int32_t id) { Instance().RegisterCallback(callback, id); }
void SteamAPI_UnregisterCallback(CCallbackBase* callback) { Instance().UnregisterCallback(callback); }
void SteamAPI_RegisterCallResult(CCallbackBase* callback, uint64_t call) {
  Instance().RegisterCallResult(callback, call);
}
void SteamAPI_UnregisterCallResult(CCallbackBase* callback, uint64_t call) {
  Instance().UnregisterCallResult(callback, call);
}
}
