// The whole client on a game whose header sets the object-script flag: the
// runtime starts from the header, the "resource" object lists the game's
// resources, and exceptions travel between the game's units.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"
#include "support/scratch_dir.h"

namespace {

using namespace testing_support;

constexpr int kObjectScriptFlag = 1 << 15;

// `major` 2 makes a new-style game: its rooms start the camera manager.
std::string ObjectScriptGame(const std::string& room, int flags, int major = 1) {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_js", "major": )" +
         std::to_string(major) + R"(, "flags": )" + std::to_string(flags) + R"(},
    "options": {"layout": "new"},
    "code": )" +
         ClientCodeEntries() + R"(,
    "scripts": [{"name": "js_middle", "code": "qel_Script_js_middle"},
                {"name": "js_thrower", "code": "qel_Script_js_thrower"},
                {"name": "js_point", "code": "qel_Script_js_point"}],
    "rooms": [{"name": ")" +
         room + R"(", "creation_code": "qel_Room_)" + room + R"(_Create"}]})";
}

RunResult RunGame(const ScratchDir& dir, const std::string& description) {
  const std::string game = dir / "game.win";
  EXPECT_TRUE(BuildGameFile(description, game));
  return RunClient("-headless -game " + Quote(game) + " -output " + Quote(dir / "output.log") + " -debugoutput " +
                   Quote(dir / "debug.log"));
}

TEST(ObjectScriptRun, TheRuntimeStartsAndAThrowTwoCallsDeepIsCaught) {
  ScratchDir dir;
  const RunResult run = RunGame(dir, ObjectScriptGame("rm_objscript", kObjectScriptFlag));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string output = ReadFile(dir / "output.log");
  EXPECT_NE(output.find("resource is object\n"
                        "Object is function\n"
                        "new Object() instanceof Object: yes\n"
                        "js_point is a function\n"
                        "js_point runs on an object with 1 argument\n"
                        "new js_point(3) instanceof js_point: yes\n"
                        "finally ran\n"
                        "caught boom\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("went on"), std::string::npos) << output;
  EXPECT_NE(output.find(" with 2 argument\n"), std::string::npos) << output;  // through script_execute
}

// A new-style game's room start once made the cameras' scratch instance,
// which the runtime gave its instance variables and nothing freed: about
// 6 KB that LeakSanitizer reported at exit.
TEST(ObjectScriptRun, ANewStyleRoomStartsAndTheClientEndsWithoutALeak) {
  ScratchDir dir;
  const RunResult run = RunGame(dir, ObjectScriptGame("rm_objscript", kObjectScriptFlag, 2));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
  EXPECT_NE(ReadFile(dir / "output.log").find("caught boom\n"), std::string::npos);
}

TEST(ObjectScriptRun, WithoutTheFlagNoRuntimeStarts) {
  ScratchDir dir;
  const RunResult run = RunGame(dir, ObjectScriptGame("rm_objscript", 0));
  const std::string output = ReadFile(dir / "output.log");
  EXPECT_NE(output.find("resource is undefined\nObject is undefined\n"), std::string::npos) << output;
}

TEST(ObjectScriptRun, AnUnhandledThrowEndsTheRunAsFatalErrorsDo) {
  ScratchDir dir;
  const RunResult run = RunGame(dir, ObjectScriptGame("rm_objscript_unhandled", kObjectScriptFlag));
  const std::string everything = run.output + ReadFile(dir / "debug.log") + ReadFile(dir / "output.log");
  EXPECT_EQ(run.exitCode, 1) << everything;
  EXPECT_NE(everything.find("Unable to find a handler for exception lost\nNO CALLSTACK\n"), std::string::npos)
      << everything;
  EXPECT_EQ(everything.find("ERROR: AddressSanitizer"), std::string::npos) << everything;
  EXPECT_EQ(ReadFile(dir / "output.log").find("went on after the throw"), std::string::npos);
}

}  // namespace
