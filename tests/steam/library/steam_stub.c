/* A stand-in for the store's client library written in C, its objects laid
   out by hand as the library's Linux build lays them out: a table pointer
   first, then the fields; member calls take the object first. It checks the
   runner's side of that layout without sharing a declaration with it.

   The client object gives the user interface (client slot 5) and refuses
   the second one (friends, slot 8); its warning hook is slot 21. Every
   other client slot counts a call the runner should not make. Registering
   a callback object marks it registered (bit 0 of the flags byte at 8) and
   keeps the id it was registered under; each run of the callbacks reads
   every registered object's record size through slot 2 of its table and
   runs the overlay ones with an "overlay active" record through slot 0,
   the one-argument Run. Built once whole and once without
   SteamAPI_UnregisterCallResult. */
#include <stdbool.h>
#include <stdint.h>
#include <string.h>

typedef struct {
  void** table;
} Object;

/* A callback object as the library sees it. */
typedef struct {
  void** table;
  uint8_t flags;
  int32_t id;
} Callback;

enum { kOverlayActivated = 331, kMaxCallbacks = 32, kRegistered = 1 };

int steam_stub_runs = 0;
int steam_stub_callbacks_run = 0;
int steam_stub_bad_handles = 0;
int steam_stub_stray_calls = 0;

static void (*warning_hook)(int32_t, const char*);
static Callback* callbacks[kMaxCallbacks];
static int32_t callback_ids[kMaxCallbacks];

/* ---- the user interface: GetHSteamUser, BLoggedOn, GetSteamID */
static int32_t user_handle(Object* self) {
  (void)self;
  ++steam_stub_stray_calls;
  return 3;
}
static bool user_logged_on(Object* self) {
  (void)self;
  return true;
}
static uint64_t user_steam_id(Object* self) {
  (void)self;
  return 0x0110000100000042ull;
}
static void* user_table[] = {(void*)user_handle, (void*)user_logged_on, (void*)user_steam_id};
static Object user = {user_table};

/* ---- the client object's 36 slots */
static void* get_user(Object* self, int32_t hUser, int32_t hPipe, const char* version) {
  (void)self;
  if (hUser != 3 || hPipe != 4 || strcmp(version, "SteamUser018") != 0) {
    ++steam_stub_bad_handles;
    return 0;
  }
  return &user;
}
static void* refuse(Object* self, int32_t hUser, int32_t hPipe, const char* version) {
  (void)self, (void)hUser, (void)hPipe, (void)version;
  return 0;
}
static void set_warning_hook(Object* self, void (*hook)(int32_t, const char*)) {
  (void)self;
  warning_hook = hook;
  hook(0, "stub warning\n");
}
static void stray(Object* self) {
  (void)self;
  ++steam_stub_stray_calls;
}
#define STRAY (void*)stray
// clang-format off
static void* client_table[36] = {
    STRAY, STRAY, STRAY, STRAY, STRAY,       /* 0-4: pipes and users */
    (void*)get_user, STRAY, STRAY,           /* 5 GetISteamUser, 6 game server, 7 IP binding */
    (void*)refuse,                           /* 8 GetISteamFriends */
    STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, /* 9-20 */
    (void*)set_warning_hook,                 /* 21 SetWarningMessageHook */
    STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY, STRAY};
// clang-format on
static Object client = {client_table};

bool SteamAPI_Init(void) { return true; }
bool SteamAPI_InitSafe(void) { return true; }
void* SteamClient(void) { return &client; }
int32_t SteamAPI_GetHSteamUser(void) { return 3; }
int32_t SteamAPI_GetHSteamPipe(void) { return 4; }

void SteamAPI_RegisterCallback(void* object, int32_t id) {
  Callback* callback = object;
  for (int i = 0; i < kMaxCallbacks; ++i) {
    if (callbacks[i] == 0) {
      callbacks[i] = callback;
      callback_ids[i] = id;
      callback->flags |= kRegistered;
      return;
    }
  }
}
void SteamAPI_UnregisterCallback(void* object) {
  Callback* callback = object;
  for (int i = 0; i < kMaxCallbacks; ++i) {
    if (callbacks[i] == callback) callbacks[i] = 0;
  }
  callback->flags &= (uint8_t)~kRegistered;
}
void SteamAPI_RegisterCallResult(void* object, uint64_t call) { (void)object, (void)call; }
#ifndef STEAM_STUB_PARTIAL
void SteamAPI_UnregisterCallResult(void* object, uint64_t call) { (void)object, (void)call; }
#endif

/* Slot 2 gives the record size, slot 0 runs a notification. */
void SteamAPI_RunCallbacks(void) {
  ++steam_stub_runs;
  uint8_t active = 1;
  for (int i = 0; i < kMaxCallbacks; ++i) {
    Callback* callback = callbacks[i];
    if (callback == 0 || callback_ids[i] != kOverlayActivated || !(callback->flags & kRegistered)) continue;
    int (*size)(Callback*) = (int (*)(Callback*))callback->table[2];
    if (size(callback) != (int)sizeof active) continue;
    void (*run)(Callback*, void*) = (void (*)(Callback*, void*))callback->table[0];
    run(callback, &active);
    ++steam_stub_callbacks_run;
  }
}

void SteamAPI_Shutdown(void) {
  for (int i = 0; i < kMaxCallbacks; ++i) callbacks[i] = 0;
  warning_hook = 0;
}
