// Whole runs on a written game file whose object reacts to keys: a key from a
// playback file, and (with a display) a key pushed as an SDL event.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "one_object_game.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

std::string KeyGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_keys", "display_name": "Vesk keys",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_keyer",
                 "events": [{"type": 5, "subtype": 65, "code": "qel_Object_obj_keyer_Keyboard_65"},
                            {"type": 9, "subtype": 65, "code": "qel_Object_obj_keyer_KeyPress_65"},
                            {"type": 10, "subtype": 65, "code": "qel_Object_obj_keyer_KeyRelease_65"}]}],
    "rooms": [{"name": "rm_keys", "speed": 60,
               "instances": [{"x": 10, "y": 10, "object": "obj_keyer", "id": 100001}]}]
  })";
}

// Frames of the recording file: A pressed in frame 1, held in 2, released in 3.
void WritePlayback(const std::string& path) {
  constexpr size_t kFrame = 3034, kDown = 2060, kReleased = 2316, kPressed = 2572;
  std::vector<uint8_t> bytes(4 * kFrame, 0);
  bytes[1 * kFrame + kDown + 'A'] = 1;
  bytes[1 * kFrame + kPressed + 'A'] = 1;
  bytes[2 * kFrame + kDown + 'A'] = 1;
  bytes[3 * kFrame + kReleased + 'A'] = 1;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

const char* kReaction =
    "frame 1 qel_Object_obj_keyer_Keyboard_65 100001\n"
    "frame 1 qel_Object_obj_keyer_KeyPress_65 100001\n"
    "frame 2 qel_Object_obj_keyer_Keyboard_65 100001\n"
    "frame 3 qel_Object_obj_keyer_KeyRelease_65 100001\n";

TEST(InputClient, AKeyFromAPlaybackFileRunsTheObjectsKeyEvents) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(KeyGame(), game));
  WritePlayback(dir / "keys.rec");
  const RunResult run =
      RunClient("--frames 5 -headless -noerrors -game " + Quote(game) + " -playback " + Quote(dir / "keys.rec"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(TraceLines(run.output), kReaction);
}

// Needs a display: without one it skips, and ctest runs it again inside
// xvfb-run.
TEST(InputClientWindow, AKeyPushedAsAnSdlEventRunsTheObjectsKeyEvents) {
  const bool required = std::getenv("VESK_GL_REQUIRED") != nullptr;
  if (!required && std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(KeyGame(), game));
  // The client pushes A's key-down after frame 0 and its key-up after frame 2.
  const RunResult run = testing_support::Run("VESK_WINDOW=sdl " + Quote(VESK_TEST_CLIENT) +
                                             " --frames 5 --push-key 0 -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(TraceLines(run.output), kReaction) << run.output;
}

// Typing and clicking through the window's message pump of a whole client:
// the characters typed within one frame all reach keyboard_string (the last
// of them is keyboard_lastchar), and a click at a place no move reported
// first is seen where it was made.
TEST(InputClientWindow, CharactersOfOneFrameAndAClickReachTheStep) {
  const bool required = std::getenv("VESK_GL_REQUIRED") != nullptr;
  if (!required && std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_typist"), game));
  // Pushed in a frame's wait, seen by the next frame's step: the text and a
  // move to (200, 150) in frame 1, a move away in frame 2, a press at
  // (200, 150) with no move there in frame 3, its release in frame 4.
  const RunResult run = testing_support::Run(
      "VESK_WINDOW=sdl VESK_TEST_PUSH='1 text ab;1 text c;1 move 200 150;2 move 20 10;3 press 200 150;4 release 200 "
      "150' " +
      Quote(VESK_TEST_CLIENT) + " --frames 6 -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::istringstream lines(run.output);
  std::vector<std::string> typed, pointer;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("typed ", 0) == 0) typed.push_back(line.substr(line.find(' ', 6) + 1));
    if (line.rfind("pointer ", 0) == 0) pointer.push_back(line.substr(line.find(' ', 8) + 1));
  }
  ASSERT_EQ(typed.size(), 6u) << run.output;
  EXPECT_EQ(typed[1], "|");
  EXPECT_EQ(typed[2], "abc|c");
  EXPECT_EQ(typed[5], "abc|c");
  ASSERT_EQ(pointer.size(), 6u) << run.output;
  // The press reads where the move to the same place did (in room units).
  const std::string there = pointer[2].substr(0, pointer[2].rfind(' '));
  EXPECT_NE(pointer[3].substr(0, pointer[3].rfind(' ')), there) << "moved away";
  EXPECT_EQ(pointer[4], there + " 1");
  EXPECT_EQ(pointer[5], there + " 0");
}

}  // namespace
