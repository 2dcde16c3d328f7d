/* A stand-in for the store's client library with its plain entry points, to
   load by file name in the tests. Built once whole and once without
   SteamAPI_UnregisterCallResult. */
#include <stdbool.h>
#include <stdint.h>

static int client_object;
int steam_stub_runs = 0;

bool SteamAPI_Init(void) { return true; }
bool SteamAPI_InitSafe(void) { return true; }
void* SteamClient(void) { return &client_object; }
void SteamAPI_RunCallbacks(void) { ++steam_stub_runs; }
void SteamAPI_Shutdown(void) {}
int32_t SteamAPI_GetHSteamUser(void) { return 1; }
int32_t SteamAPI_GetHSteamPipe(void) { return 1; }
void SteamAPI_RegisterCallback(void* object, int32_t id) { (void)object, (void)id; }
void SteamAPI_UnregisterCallback(void* object) { (void)object; }
void SteamAPI_RegisterCallResult(void* object, uint64_t call) { (void)object, (void)call; }
#ifndef STEAM_STUB_PARTIAL
void SteamAPI_UnregisterCallResult(void* object, uint64_t call) { (void)object, (void)call; }
#endif
