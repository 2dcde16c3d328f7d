// The runner's wiring in the real client: every hook of an area that exists
// is bound, and what the areas offer reaches a running game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "small_game.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

TEST(Wiring, StartUpListsOnlyHooksOfAreasNotBuiltYet) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string log = dir / "debug.log";
  ASSERT_TRUE(BuildGameFile(SmallGame(), game));
  const RunResult run = RunClient("-headless -game " + Quote(game) + " -debugoutput " + Quote(log));
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::string text = ReadFile(log);
  const size_t at = text.find("Unbound hooks: ");
  ASSERT_NE(at, std::string::npos) << text;
  std::istringstream lines(text.substr(at));
  std::string line;
  std::getline(lines, line);
  int listed = 0;
  while (std::getline(lines, line) && !line.empty() && line[0] == '\t') {
    ++listed;
    EXPECT_NE(line.find(" (planned: "), std::string::npos) << "bound by no one: " << line;
  }
  EXPECT_EQ(line.rfind("Create Error Form", 0), 0u) << "the list ends before start-up goes on";
  EXPECT_EQ(text.substr(at, text.find('\n', at) - at), "Unbound hooks: " + std::to_string(listed));
}


// The wiring test units' game: one room holding the named objects (each name
// is one of the objects below), run with the save area in `dir`.
std::string UnitsGame(const std::vector<std::string>& placed, const std::string& extraRoom = "",
                      uint32_t headerFlags = 0) {
  std::string instances;
  for (const std::string& name : placed) {
    instances += (instances.empty() ? "" : ", ") + std::string(R"({"x": 0, "y": 0, "object": ")") + name + "\"}";
  }
  auto object = [](const char* name, std::initializer_list<std::pair<int, int>> events) {
    std::string json = std::string(R"({"name": ")") + name + R"(", "events": [)";
    bool first = true;
    for (auto [type, subtype] : events) {
      static const char* kKinds[] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard", "Mouse", "Other"};
      json += std::string(first ? "" : ", ") + R"({"type": )" + std::to_string(type) + R"(, "subtype": )" +
              std::to_string(subtype) + R"(, "code": "qel_Object_)" + name + "_" + kKinds[type] + "_" +
              std::to_string(subtype) + "\"}";
      first = false;
    }
    return json + "]}";
  };
  const std::string objects = "[" + object("obj_writer", {{0, 0}}) + ", " + object("obj_ender", {{3, 0}}) + ", " +
                              object("obj_fatal", {{3, 0}}) + ", " + object("obj_restarter", {{0, 0}}) + ", " +
                              object("obj_async", {{0, 0}, {3, 0}, {7, 62}, {7, 72}}) + ", " +
                              object("obj_timed", {{0, 0}}) + ", " + object("obj_collected", {{0, 0}, {3, 0}}) + ", " +
                              object("obj_full_error", {{3, 0}}) + "]";
  return R"({"header": {"bytecode_version": 15, "game_name": "vesk_wiring", "window_width": 320,
                        "window_height": 240, "flags": )" +
         std::to_string(headerFlags) + R"(},
    "code": )" +
         ClientCodeEntries() + R"(,
    "variables": {"globals": 0, "instances": 1, "locals": 0,
                  "entries": [{"name": "kept", "kind": -1, "id": 0, "occurrences": []}]},
    "scripts": [{"name": "tick", "code": "qel_Script_tick"}],
    "objects": )" +
         objects + R"(,
    "rooms": [{"name": "rm_units", "speed": 60, "instances": [)" +
         instances + "]" + extraRoom + "}]}";
}

// The client on the units' game, with its save area in `dir`; the output
// holds what the units printed (the game's console) after the client's own.
RunResult RunUnits(const ScratchDir& dir, const std::string& game, const std::string& before,
                   const std::string& environment = "") {
  const std::string console = dir / "console.log";
  RunResult run = testing_support::Run("XDG_DATA_HOME=" + Quote(dir / "data") + " " + environment + " " +
                                       Quote(VESK_TEST_CLIENT) + " " + before + " -headless -game " + Quote(game) +
                                       " -output " + Quote(console));
  run.output += ReadFile(console);
  return run;
}

std::string SavedFile(const ScratchDir& dir, const std::string& name) {
  return ReadFile(dir / ("data/vesk_wiring/" + name));
}

// A binary file written and never closed is complete on every way out.
TEST(WiringShutDown, AnOpenBinaryFileIsWrittenBackOnEveryExit) {
  struct Case {
    const char* exit;
    std::vector<std::string> placed;
    std::string room;
    std::string before;
    int exitCode;
  };
  const Case cases[] = {
      {"window closed", {"obj_writer"}, "", "--close-at 3", 0},
      {"game_end", {"obj_writer", "obj_ender"}, "", "--frames 50", 0},
      {"fatal error", {"obj_writer", "obj_fatal"}, "", "--frames 50", 1},
      {"end of a headless run", {"obj_writer"}, R"(, "creation_code": "qel_Room_rm_first_Create")", "", 0},
  };
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += char(i % 251);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    ScratchDir dir;
    const std::string game = dir / "game.win";
    ASSERT_TRUE(BuildGameFile(UnitsGame(c.placed, c.room), game));
    const RunResult run = RunUnits(dir, game, c.before);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find("writer wrote 1000"), std::string::npos) << run.output;
    const std::string written = SavedFile(dir, "wiring_out.bin");
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
  }
}

// A runtime error leaves full screen first, so that its dialog shows over
// the desktop (the dialog itself is switched off here). Headless runs show
// no dialog and leave nothing: this needs a window.
TEST(ErrorsWindow, AnErrorLeavesFullScreenBeforeItsDialog) {
  if (std::getenv("VESK_GL_REQUIRED") == nullptr && std::getenv("DISPLAY") == nullptr)
    GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(UnitsGame({"obj_full_error"}), game));
  const std::string console = dir / "console.log";
  RunResult run = testing_support::Run("VESK_WINDOW=sdl XDG_DATA_HOME=" + Quote(dir / "data") + " " +
                                       Quote(VESK_TEST_CLIENT) + " --frames 10 -noerrors -game " + Quote(game) +
                                       " -output " + Quote(console));
  run.output += ReadFile(console);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("full screen before the error 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("an error that lets the game go on"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("full screen after the error 0\n"), std::string::npos) << run.output;
}

TEST(WiringShutDown, AGameRestartLeavesNoDataStructureBufferOrGridBehind) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(UnitsGame({"obj_restarter"}), game));
  const RunResult run = RunUnits(dir, game, "--frames 50");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("after restart: list1 0 map0 0 buffer0 0\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("new ids: list 0 map 0 buffer 0 grid 0\n"), std::string::npos) << run.output;
}

TEST(WiringAsync, HttpGetAndAnAsynchronousSaveRaiseTheirEvents) {
  ScratchDir dir;
  const std::string portFile = dir / "port";
  const std::string server = std::string(VESK_TESTS_DIR) + "/files/http_server.py";
  testing_support::Run("python3 " + Quote(server) + " " + Quote(portFile) + " " + Quote(dir / "") +
                       " </dev/null >/dev/null 2>&1 &");
  for (int i = 0; i < 1000 && ReadFile(portFile).empty(); ++i) usleep(10000);
  const std::string url = "http://127.0.0.1:" + ReadFile(portFile) + "/hello";
  ASSERT_NE(url, "http://127.0.0.1:/hello");

  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(UnitsGame({"obj_async"}), game));
  const RunResult run = RunUnits(dir, game, "", "VESK_TEST_URL=" + Quote(url));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("http request 0\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("http event id 0 status 0 http_status 200 result hello body url " + url + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("save event id 1 status 1\n"), std::string::npos) << run.output;
  EXPECT_EQ(SavedFile(dir, "default/async_out.bin"), "ABCD");
}

TEST(WiringTimeLines, AMomentNamingAScriptRunsIt) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(UnitsGame({"obj_timed"}), game));
  const RunResult run = RunUnits(dir, game, "--frames 50");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("time line script ran on 100001\n"), std::string::npos) << run.output;
}

TEST(WiringCollector, AnUnreachableObjectIsFreedDuringFrames) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(UnitsGame({"obj_collected"}, "", 1u << 15), game));
  const RunResult run = RunUnits(dir, game, "--frames 50");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const size_t made = run.output.find("objects after making two: ");
  ASSERT_NE(made, std::string::npos) << run.output;
  // The unreachable one is gone by the step (other garbage of start-up may
  // go with it); the kept one lives.
  const int before = std::atoi(run.output.c_str() + made + 26);
  const size_t step = run.output.find("objects at the step: ");
  ASSERT_NE(step, std::string::npos) << run.output;
  EXPECT_LE(std::atoi(run.output.c_str() + step + 21), before - 1) << run.output;
  EXPECT_NE(run.output.find(", kept one is an object: 1\n"), std::string::npos) << run.output;
}

}  // namespace
