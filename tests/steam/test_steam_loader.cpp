// The loader on stand-ins loaded by file name: every entry point is
// required; a stand-in written in C, its objects laid out by hand, gives the
// user interface, refuses the next, and runs the runner's callback objects
// through their own fields and table. And the call-result objects every
// request waits on.
#include <dlfcn.h>

#include "steam/steam_callbacks.h"
#include "steam_fixture.h"

namespace {

using namespace steam_test;

class SteamLoader : public SteamTest {};

// A counter of the stand-in, read while the service holds it open.
int StubCounter(const char* name) {
  void* handle = dlopen(VESK_STEAM_STUB, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return -1;
  const int value = *static_cast<int*>(dlsym(handle, name));
  dlclose(handle);
  return value;
}

TEST_F(SteamLoader, AMissingEntryPointIsLoggedOnceAndFailsTheStart) {
  Steam_SetLibraryPath(VESK_STEAM_STUB_PARTIAL);
  Steam_Init();
  EXPECT_FALSE(Steam_IsInitialised());
  const std::string line = "ERROR: Failed to find function SteamAPI_UnregisterCallResult error 127\n";
  const size_t at = ConsoleText().find(line);
  ASSERT_NE(at, std::string::npos) << ConsoleText();
  EXPECT_EQ(ConsoleText().find(line, at + 1), std::string::npos);
  EXPECT_EQ(ConsoleText().find("Failed to find function SteamAPI_Init "), std::string::npos);
  EXPECT_TRUE(Logged("Failed LoadSteamLib() call: Failed to find steam api functions\n"));
  EXPECT_TRUE(Logged("SteamInit failed: Failed to find steam api functions\n"));
}

TEST_F(SteamLoader, AHandLaidLibraryIsCalledThroughItsTables) {
  Steam_SetLibraryPath(VESK_STEAM_STUB);
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised()) << ConsoleText();
  EXPECT_TRUE(Logged("stub warning\n"));  // the client object's warning hook, slot 21
  EXPECT_EQ(StubCounter("steam_stub_bad_handles"), 0);
  EXPECT_EQ(StubCounter("steam_stub_stray_calls"), 0);
  // The user interface answers; friends was refused, and so was all after it.
  EXPECT_EQ(CallBuiltin("steam_get_user_steam_id", {})->i64, 0x0110000100000042ll);
  EXPECT_EQ(CallBuiltinReal("steam_is_user_logged_on", std::vector<double>{}), 1);
  EXPECT_EQ(CallBuiltin("steam_get_persona_name", {}).Text(), "Unknown");
  EXPECT_EQ(CallBuiltinReal("steam_activate_overlay", {R(0)}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_get_app_id", std::vector<double>{}), 0);
  EXPECT_TRUE(Logged("SteamUGC is NULL, stopping init\n"));

  // Each frame runs the library's callbacks; it runs the overlay object it
  // registered, found registered by its flags, through its table.
  const int runs = StubCounter("steam_stub_runs");
  const int ran = StubCounter("steam_stub_callbacks_run");
  EXPECT_EQ(CallBuiltinReal("steam_is_overlay_activated", std::vector<double>{}), 0);
  Steam_Update();
  Steam_Update();
  EXPECT_EQ(StubCounter("steam_stub_runs"), runs + 2);
  EXPECT_EQ(StubCounter("steam_stub_callbacks_run"), ran + 2);
  EXPECT_EQ(CallBuiltinReal("steam_is_overlay_activated", std::vector<double>{}), 1);
  EXPECT_TRUE(Logged("Steam overlay now active\n"));
  EXPECT_EQ(StubCounter("steam_stub_stray_calls"), 0);
  Steam_Shutdown();
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_EQ(StubCounter("steam_stub_runs"), -1);  // the library was closed
}

// A result for another call than the one the object waits for is ignored.
TEST_F(SteamLoader, ACallResultRunsOnlyForItsOwnHandle) {
  FakeSteam& fake = Start();
  int runs = 0;
  bool failed = false;
  CCallResult<RemoteStorageFileShareResult_t> result([&](const RemoteStorageFileShareResult_t&, bool io) {
    ++runs;
    failed = io;
  });
  result.Arm(55);
  EXPECT_GT(fake.Registrations(), 0u);
  RemoteStorageFileShareResult_t record{};
  record.m_eResult = 1;
  result.Run(&record, false, 56);
  EXPECT_EQ(runs, 0);
  result.Run(&record, true, 55);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(result.Armed());
  result.Run(&record, false, 55);  // cleared: a second result is not its own
  EXPECT_EQ(runs, 1);
}

}  // namespace
