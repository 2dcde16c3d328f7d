// The loader of the store's own library, on stand-ins loaded by file name:
// every entry point is required, and a whole library starts a service whose
// interfaces are not taken, so what needs them answers as refused. And the
// call-result objects every request waits on.
#include <dlfcn.h>

#include "steam/steam_callbacks.h"
#include "steam_fixture.h"

namespace {

using namespace steam_test;

class SteamLoader : public SteamTest {};

std::unique_ptr<SteamLibrary> LoadWhole(const char** failure) {
  return Steam_LoadClientLibraryFrom(VESK_STEAM_STUB, failure);
}
std::unique_ptr<SteamLibrary> LoadPartial(const char** failure) {
  return Steam_LoadClientLibraryFrom(VESK_STEAM_STUB_PARTIAL, failure);
}

// A counter of the stand-in, read while the loader holds it open.
int StubCounter(const char* name) {
  void* handle = dlopen(VESK_STEAM_STUB, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return -1;
  const int value = *static_cast<int*>(dlsym(handle, name));
  dlclose(handle);
  return value;
}

TEST_F(SteamLoader, AMissingEntryPointIsLoggedOnceAndFailsTheStart) {
  Steam_SetLibraryLoader(LoadPartial);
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

TEST_F(SteamLoader, AWholeLibraryRunsItsCallbacksEachFrameWithoutInterfaces) {
  Steam_SetLibraryLoader(LoadWhole);
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised()) << ConsoleText();
  EXPECT_TRUE(Logged("SteamUGC is NULL, stopping init\n"));
  const int runs = StubCounter("steam_stub_runs");
  Steam_Update();
  Steam_Update();
  EXPECT_EQ(StubCounter("steam_stub_runs"), runs + 2);
  EXPECT_EQ(CallBuiltinReal("steam_initialised", std::vector<double>{}), 1);
  EXPECT_EQ(CallBuiltin("steam_get_persona_name", {}).Text(), "Unknown");
  EXPECT_EQ(CallBuiltinReal("steam_stats_ready", std::vector<double>{}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_activate_overlay", {R(0)}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_upload_score", {S("b"), R(1)}), -1);
  EXPECT_EQ(CallBuiltinReal("steam_get_app_id", std::vector<double>{}), 0);
  Steam_Shutdown();
  EXPECT_FALSE(Steam_IsInitialised());
  EXPECT_EQ(StubCounter("steam_stub_runs"), -1);  // the library was closed
}

// A result for another call than the one the object waits for is ignored.
TEST_F(SteamLoader, ACallResultRunsOnlyForItsOwnHandle) {
  FakeSteam& fake = Start();
  int runs = 0;
  bool failed = false;
  SteamCallResult<FileShareResult> result([&](const FileShareResult&, bool io) {
    ++runs;
    failed = io;
  });
  result.Arm(55);
  EXPECT_GT(fake.Registrations(), 0u);
  const FileShareResult record{1, 0};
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
