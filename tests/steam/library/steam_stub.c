/* A stand-in for the store's client library written in C, its objects laid
   out by hand: a table pointer first, then the fields; member calls take the
   object first. It checks the runner's side of that layout without sharing
   a declaration with it.

   The client object gives the user interface and refuses the second one
   (friends). Each run of the callbacks reads every registered callback
   object's id and record size through its fields and table and runs the
   overlay ones with an "overlay active" record. Built once whole and once
   without SteamAPI_UnregisterCallResult. */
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

enum { kOverlayActivated = 331, kMaxCallbacks = 32 };

int steam_stub_runs = 0;
int steam_stub_callbacks_run = 0;
int steam_stub_bad_handles = 0;

static void (*warning_hook)(int32_t, const char*);
static Callback* callbacks[kMaxCallbacks];

/* ---- the user interface: BLoggedOn, GetSteamID */
static bool user_logged_on(Object* self) {
  (void)self;
  return true;
}
static uint64_t user_steam_id(Object* self) {
  (void)self;
  return 0x0110000100000042ull;
}
static void* user_table[] = {(void*)user_logged_on, (void*)user_steam_id};
static Object user = {user_table};

/* ---- the client object: twenty getters, then the warning hook */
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
#define REFUSE (void*)refuse
static void* client_table[21] = {(void*)get_user, REFUSE, REFUSE, REFUSE, REFUSE, REFUSE, REFUSE,
                                 REFUSE,          REFUSE, REFUSE, REFUSE, REFUSE, REFUSE, REFUSE,
                                 REFUSE,          REFUSE, REFUSE, REFUSE, REFUSE, REFUSE, (void*)set_warning_hook};
static Object client = {client_table};

bool SteamAPI_Init(void) { return true; }
bool SteamAPI_InitSafe(void) { return true; }
void* SteamClient(void) { return &client; }
int32_t SteamAPI_GetHSteamUser(void) { return 3; }
int32_t SteamAPI_GetHSteamPipe(void) { return 4; }

void SteamAPI_RegisterCallback(void* object, int32_t id) {
  Callback* callback = object;
  if (callback->id != id) return;
  for (int i = 0; i < kMaxCallbacks; ++i) {
    if (callbacks[i] == 0) {
      callbacks[i] = callback;
      return;
    }
  }
}
void SteamAPI_UnregisterCallback(void* object) {
  for (int i = 0; i < kMaxCallbacks; ++i) {
    if (callbacks[i] == object) callbacks[i] = 0;
  }
}
void SteamAPI_RegisterCallResult(void* object, uint64_t call) { (void)object, (void)call; }
#ifndef STEAM_STUB_PARTIAL
void SteamAPI_UnregisterCallResult(void* object, uint64_t call) { (void)object, (void)call; }
#endif

/* Slot 2 gives the record size, slot 1 runs a notification. */
void SteamAPI_RunCallbacks(void) {
  ++steam_stub_runs;
  uint8_t active = 1;
  for (int i = 0; i < kMaxCallbacks; ++i) {
    Callback* callback = callbacks[i];
    if (callback == 0 || callback->id != kOverlayActivated || !(callback->flags & 1)) continue;
    int (*size)(Callback*) = (int (*)(Callback*))callback->table[2];
    if (size(callback) != (int)sizeof active) continue;
    void (*run)(Callback*, void*) = (void (*)(Callback*, void*))callback->table[1];
    run(callback, &active);
    ++steam_stub_callbacks_run;
  }
}

void SteamAPI_Shutdown(void) {
  for (int i = 0; i < kMaxCallbacks; ++i) callbacks[i] = 0;
  warning_hook = 0;
}
