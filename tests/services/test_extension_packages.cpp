// Extension packages read from the EXTN chunk of a game file written by our
// container writer: their functions are found by name, called by callable id,
// and their initialisation functions run; a malformed chunk is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/builtins.h"
#include "core/program.h"
#include "platform/window.h"
#include "services/extensions.h"
#include "services_fixture.h"
#include "support/error_capture.h"
#include "support/game_file.h"
#include "support/script_value.h"

namespace {

using namespace testing_support;

// Package 0: "ZarnGames" (set aside); package 1: the test library with ids
// 1 and 19 and an initialisation function; an empty slot; package 3 with a
// second function named ext_add.
const char* kPackages = R"({"extensions": [
  {"name": "system", "owner": "ZarnGames", "files": [{"filename": "testlib.so", "functions": [
     {"name": "ext_hidden", "id": 2, "external": "add2", "args": [2, 2]}]}]},
  {"name": "ext_pkg", "files": [
     {"filename": "testlib.dll", "init": "pkg_start", "functions": [
        {"name": "ext_add", "id": 1, "external": "add2", "args": [2, 2]},
        {"name": "ext_greet", "id": 19, "external": "greet", "result": 1, "args": [1]},
        {"name": "pkg_start", "id": 3, "args": []},
        {"name": "ext_started", "id": 4, "external": "pkg_started", "args": []}]},
     {"filename": "readme.gml", "kind": 2}]},
  null,
  {"name": "other", "files": [{"filename": "testlib.so", "functions": [
     {"name": "ext_add", "id": 7, "external": "weigh16", "args": [2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2]}]}]}
]})";

class ExtensionPackages : public services_test::GameFolderWithLibrary {
 protected:
  void TearDown() override {
    Extension_Reset();
    services_test::GameFolderWithLibrary::TearDown();
  }

  // Loads the EXTN chunk of a game file built from `json` (with hostile steps).
  void Load(const std::string& json) {
    const std::string path = dir_ / "game.win";
    ASSERT_TRUE(BuildGameFile(json, path));
    std::optional<std::vector<uint8_t>> bytes = File_ReadAll(path);
    ASSERT_TRUE(bytes);
    container_ = Container(std::move(*bytes));
    for (const Chunk& chunk : container_.Chunks()) {
      if (chunk.tag == ChunkTag("EXTN")) Extension_LoadChunk(ChunkView(container_, chunk));
    }
  }

  static Value CallByName(const char* name, std::vector<Value> args) {
    const int32_t id = Extension_FindFunction(name);
    std::vector<RValue*> pointers;
    for (Value& v : args) pointers.push_back(v.get());
    Value result;
    if (id >= 0)
      ExtensionFunction_CallByIndex(nullptr, nullptr, result.raw(), int(args.size()), CALLABLE_EXTENSION_BASE + id,
                                    pointers.data());
    return result;
  }

  Container container_;
};

TEST_F(ExtensionPackages, FunctionsAreFoundByNameAndCalledByCallableId) {
  Load(kPackages);
  EXPECT_EQ(Extension_PackageCount(), 3);
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_PackageCount(), 2);  // the system owner's package is set aside
  EXPECT_EQ(Extension_FindFunction("ext_hidden"), -1);
  // The first package's function of a name is the one found.
  EXPECT_EQ(Extension_FindFunction("ext_add"), 1);
  EXPECT_EQ(RValue_ToReal(CallByName("ext_add", {Value(2.0), Value(5.5)}).get()), 7.5);
  const Value hello = CallByName("ext_greet", {Value("there")});
  EXPECT_STREQ(RValue_StringText(hello.get()), "hello, there");
  // Ids between the defined ones call nothing.
  Value r;
  EXPECT_FALSE(Extension_Call(11, 0, nullptr, r.get()));
  EXPECT_FALSE(Extension_Call(20, 0, nullptr, r.get()));
}

TEST_F(ExtensionPackages, InitialisationFunctionsRunAndAMissingOneEndsTheRun) {
  Load(kPackages);
  Extension_Prepare();
  ASSERT_TRUE(Extension_RunInitFunctions());
  EXPECT_EQ(RValue_ToReal(CallByName("ext_started", {}).get()), 1.0);
  EXPECT_TRUE(Extension_RunFinalFunctions());  // none named

  Load(R"({"extensions": [{"name": "p", "files": [{"filename": "testlib.so", "final": "nowhere"}]}]})");
  Extension_Prepare();
  ErrorCapture capture;
  EXPECT_FALSE(Extension_RunFinalFunctions());
  EXPECT_NE(LastErrorReport().find("Could not locate finalization function nowhere"), std::string::npos);
  EXPECT_TRUE(Error_State().stopping);  // the run ends
}

TEST_F(ExtensionPackages, AMissingLibraryLeavesItsFunctionsCallingNothing) {
  Load(R"({"extensions": [{"name": "p", "files": [{"filename": "gone.dll", "functions": [
            {"name": "gone_fn", "id": 0, "args": [2]}]}]}]})");
  Extension_Prepare();
  EXPECT_TRUE(Logged("LoadLibraryA failed with error code 126"));
  EXPECT_EQ(RValue_ToReal(CallByName("gone_fn", {Value(1.0)}).get()), 0.0);
}

// The two window libraries of our game, declared as the game declares them.
const char* kWindowLibraries = R"({"extensions": [
  {"name": "window_command_hook", "files": [{"filename": "window_command_hook.dll",
     "final": "window_command_cleanup", "functions": [
        {"name": "window_command_run_raw", "id": 1, "args": [1, 2, 2]},
        {"name": "window_command_cleanup", "id": 2, "args": []},
        {"name": "window_command_unhook_raw", "id": 6, "args": [2]},
        {"name": "window_set_topmost_raw", "id": 10, "args": [1, 2]}]}]},
  {"name": "window_flash", "files": [{"filename": "Window_Flash.DLL", "functions": [
        {"name": "window_flash_raw", "id": 11, "args": [1, 2, 2, 2]}]}]}
]})";

TEST_F(ExtensionPackages, TheWindowLibrariesAreAnsweredByTheRunnerThroughItsWindow) {
  Load(kWindowLibraries);
  Extension_Prepare();
  EXPECT_FALSE(Logged("LoadLibraryA failed"));  // no library is looked for

  // No window (a headless run): nothing to flash or minimise.
  EXPECT_EQ(RValue_ToReal(CallByName("window_flash_raw", {Value(0.0), Value(2.0), Value(5.0), Value(100.0)}).get()), 0);
  EXPECT_EQ(RValue_ToReal(CallByName("window_command_run_raw", {Value(0.0), Value(61472.0), Value(0.0)}).get()), 0);

  WindowDef def = Window_DefaultDef();
  def.backend = "dummy";
  def.width = 640;
  def.height = 480;
  ASSERT_TRUE(Window_Create(def));
  const struct {
    const char* function;
    std::vector<double> arguments;
    double result;
    int32_t flashes, minimises;
  } cases[] = {
      {"window_flash_raw", {0, 2, 5, 100}, 1, 1, 0},
      {"window_flash_raw", {0, 0, 0, 0}, 1, 1, 0},         // flags 0 stops a flash
      {"window_flash_raw", {0, 2, 5}, 0, 1, 0},            // another count reaches nothing
      {"window_command_run_raw", {0, 61472, 0}, 1, 1, 1},  // SC_MINIMIZE
      {"window_command_run_raw", {0, 61728, 0}, 0, 1, 1},  // other commands do nothing
      {"window_command_unhook_raw", {0, 61472}, 0, 1, 1},  // declared with one argument
      {"window_set_topmost_raw", {0, 1}, 0, 1, 1},
      {"window_command_cleanup", {}, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    std::vector<Value> arguments;
    for (double a : c.arguments) arguments.emplace_back(a);
    EXPECT_EQ(RValue_ToReal(CallByName(c.function, arguments).get()), c.result);
    EXPECT_EQ(Window_Dummy_FlashCount(), c.flashes);
    EXPECT_EQ(Window_Dummy_MinimiseCount(), c.minimises);
  }
  EXPECT_TRUE(Extension_RunFinalFunctions());  // the clean-up function is one of them
  Window_Destroy();
}

TEST_F(ExtensionPackages, CountsAndOffsetsOutsideTheFileAreRefused) {
  const char* hostile[] = {
      R"(, "hostile": [{"op": "set_u32", "at": "EXTN:entry:0", "add": 12, "value": 1073741824}])",
      R"(, "hostile": [{"op": "set_u32", "at": "body:EXTN", "add": 4, "value": 4294967040}])",
      R"(, "hostile": [{"op": "set_u32", "at": "EXTN:function:0:0:0", "add": 20, "value": 4294967295}])",
      R"(, "hostile": [{"op": "set_u32", "at": "EXTN:file:0:0", "add": 20, "value": 4294967000}])",
      R"(, "hostile": [{"op": "set_u32", "at": "body:EXTN", "value": 268435456}])",
      // A function id that would stretch the table of callables to gigabytes.
      R"(, "hostile": [{"op": "set_u32", "at": "EXTN:function:0:0:0", "add": 4, "value": 2000000000}])",
  };
  const std::string base = R"({"extensions": [{"name": "p", "files": [{"filename": "testlib.so", "functions": [
      {"name": "f", "id": 0, "external": "add2", "args": [2, 2]}]}]}])";
  for (const char* steps : hostile) {
    SCOPED_TRACE(steps);
    EXPECT_THROW(Load(base + steps + "}"), ContainerError);
  }
}

}  // namespace
