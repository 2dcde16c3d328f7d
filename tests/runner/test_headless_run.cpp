// The whole runner, headless, on game files built by our writer.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "small_game.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

TEST(HeadlessRun, LoadsTheGameAndEndsAfterTheFirstRoomsCreationCode) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string log = dir / "debug.log";
  ASSERT_TRUE(BuildGameFile(SmallGame(), game, dir / "layout.json"));

  const std::string output = dir / "output.log";
  const RunResult run =
      RunClient("-headless -game " + Quote(game) + " -debugoutput " + Quote(log) + " -output " + Quote(output));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string text = ReadFile(log);

  // The labelled start-up steps, in order.
  size_t at = 0;
  for (const char* label :
       {"Create Error Form", "Zarn Games Runner", "RunnerLoadGame", "Get Resolution", "Get Header Information",
        "InitQELFunctions", "Fini", "Create Window", "Init Graphics", "IO Init", "VM Init", "Do The Work",
        "LoadGameData()", "initialise everything!", "PrepareGame()", "Script_Prepare()", "Object_Prepare()",
        "\tObjects 0: obj_hero", "Run_Start"}) {
    const size_t found = text.find(label, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << label << "\n" << text;
    at = found;
  }
  // The first room's creation code ran (its show_debug_message reaches the
  // output console, which a headless run writes to its output file only).
  EXPECT_NE(ReadFile(output).find("room creation code ran\n"), std::string::npos) << ReadFile(output);

  // One "Process Chunk" line per chunk, in file order, with the body length.
  const std::string expected = ProcessChunkLines(dir / "layout.json");
  std::string seen;
  std::regex chunkLine(R"(Process Chunk: \w{4}   \d+\n)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), chunkLine); it != std::sregex_iterator(); ++it) {
    seen += it->str();
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(seen, expected);
}

// An executable that carries its game runs it with no "-game" and no data.win
// beside it, and prefers it to a "-game" file.
TEST(HeadlessRun, AGameCarriedInTheExecutableRunsWithoutAGameFile) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SmallGame(), game));
  const std::string client = dir / "client_with_game";
  const RunResult embed = testing_support::Run("python3 " + Quote(std::string(VESK_TOOLS_DIR) + "/embedgame") + " " +
                                               Quote(VESK_TEST_CLIENT) + " " + Quote(game) + " " + Quote(client));
  ASSERT_EQ(embed.exitCode, 0) << embed.output;
  for (const std::string& arguments : {std::string("-headless"), "-headless -game " + Quote(dir / "missing.win")}) {
    const std::string output = dir / "output.log";
    const RunResult run = testing_support::Run(Quote(client) + " " + arguments + " -output " + Quote(output));
    EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
    EXPECT_NE(ReadFile(output).find("room creation code ran\n"), std::string::npos) << arguments;
  }
  // A plain client has no game of its own.
  const RunResult plain = RunClient("-headless");
  EXPECT_EQ(plain.exitCode, 1) << plain.output;
}

TEST(HeadlessRun, ACrashPrintsTheRunningUnitsAndExitsOne) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(
      BuildGameFile(SmallGame("", R"([{"name": "rm_crash", "creation_code": "qel_Room_rm_crash_Create"}])"), game));
  const RunResult run = RunClient("-headless -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("Exception detected during headless!\nQEL stack frame is!\nqel_Room_rm_crash_Create\n"),
            std::string::npos)
      << run.output;
}

TEST(HeadlessRun, NoGameFileExitsOneWithAMessage) {
  const RunResult run = RunClient("-headless");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("-game"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("data.win"), std::string::npos) << run.output;
}

// The shipped client, whatever units it links in, ends a headless run after
// the first room that names creation code, also when the container carries
// no code at all (the room names its code by index).
TEST(HeadlessRun, ARoomNamingCreationCodeEndsTheRunWithoutACodeChunk) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({"header": {"bytecode_version": 15, "game_name": "vesk_test"},
                                "rooms": [{"name": "rm_first", "creation_code": 0}]})",
                            game));
  for (const char* client : {VESK_CLIENT, VESK_TEST_CLIENT}) {
    const RunResult run = testing_support::Run("timeout 60 " + Quote(client) + " -headless -game " + Quote(game));
    EXPECT_EQ(run.exitCode, 0) << client << "\n" << run.output;
  }
}

}  // namespace

// SIGTERM and SIGINT end a running game in order, as closing its window
// does, headless as well: the run ends with code 0 (not 128 + the signal).
// The signal is sent once the game has started ("Run_Start" in its log).
TEST(HeadlessRun, TerminationSignalsEndTheGameInOrder) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  // A room without creation code: a headless run goes on until stopped.
  ASSERT_TRUE(BuildGameFile(SmallGame("", R"([{"name": "rm_idle"}])"), game));
  for (const char* signal : {"TERM", "INT"}) {
    const std::string log = dir / (std::string(signal) + ".log");
    const RunResult run =
        testing_support::Run(Quote(VESK_TEST_CLIENT) + " -headless -game " + Quote(game) + " -debugoutput " +
                             Quote(log) + " & pid=$!; for i in $(seq 1200); do grep -q Run_Start " + Quote(log) +
                             " 2>/dev/null && break; sleep 0.05; done; kill -" + signal + " $pid; wait $pid");
    EXPECT_EQ(run.exitCode, 0) << signal << "\n" << run.output;
  }
}
