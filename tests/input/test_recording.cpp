// Recording a run's input and playing it back frame by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "data/save_path.h"
#include "input/io_state.h"
#include "input_fixture.h"
#include "platform/input_keys.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::ScratchDir;

constexpr size_t kFrameSize = 3034;

class Recording : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    LoadSave_Places() = SavePathPlaces{};
    LoadSave_Places().gameDirectory = dir_ / "game";
    LoadSave_Places().saveArea = dir_ / "save";
    LoadSave_Places().currentDirectory = dir_ / "game";
    std::string made = "mkdir -p " + dir_ / "game" + " " + dir_ / "save";
    ASSERT_EQ(std::system(made.c_str()), 0);
    // Every kind of event an input frame can raise.
    AddObject(0, "watcher");
    for (int32_t type : {5, 9, 10}) {
      for (int32_t key = 8; key < 256; ++key) On(0, type, key);
    }
    for (int32_t subtype : {3, 4, 5, 6, 7, 8, 9, 12, 13, 50, 51, 52, 53, 60, 61}) On(0, 6, subtype);
    AddRoom(0, {{0, {0, 0}}});
    Start({0});
  }
  void TearDown() override {
    InputTest::TearDown();
    LoadSave_Places() = SavePathPlaces{};
  }
  void Restart(const char* record, const char* playback) {
    IO_Shutdown();
    IO_SetRecordingFiles(record, playback);
    IO_Init();
  }
  // A scripted player: keys, text, buttons, moves and the wheel, differing
  // from frame to frame.
  static void Play(int frame) {
    const int32_t key = 'A' + frame % 7;
    if (frame % 3 == 0) KeyDown(key);
    if (frame % 3 == 1) KeyUp('A' + (frame - 1) % 7);
    if (frame % 5 == 0) {
      KeyDown(VK_SHIFT);
      KeyUp(VK_SHIFT);  // pressed and released inside one frame
    }
    if (frame % 4 == 0) Type(frame % 8 == 0 ? "x\xC3\xA9" : "y");
    MoveTo(frame * 3 % 640, frame * 7 % 480);
    if (frame % 6 == 2) Button(true, 1 + frame % 3, frame, frame);
    if (frame % 6 == 4) Button(false, 1 + (frame - 2) % 3, frame, frame);
    if (frame % 9 == 0) Wheel(frame % 2 ? 120 : -120);
  }
  struct Snapshot {
    IO_KeyState state;
    std::vector<std::string> trace;
  };
  Snapshot Take() {
    Snapshot s{IO_Step(), trace};
    trace.clear();
    return s;
  }
  static long FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
  }
  ScratchDir dir_;
};

TEST_F(Recording, AHundredRecordedFramesPlayBackIdentically) {
  Restart("run.rec", nullptr);
  std::vector<Snapshot> recorded;
  trace.clear();
  for (int frame = 0; frame < 100; ++frame) {
    Play(frame);
    Frame();
    recorded.push_back(Take());
  }
  const std::string typed = IO_GetKeyboardString();
  EXPECT_EQ(typed.size(), 13u * 3 + 12u);
  IO_Shutdown();
  const std::string file = dir_ / "save/run.rec";
  ASSERT_EQ(FileSize(file), static_cast<long>(100 * kFrameSize));

  // Played back, the devices are ignored: the pushed events change nothing.
  Restart(nullptr, "run.rec");
  for (int frame = 0; frame < 100; ++frame) {
    KeyDown('Z');
    Button(true, 2, 1, 1);
    Frame();
    const Snapshot played = Take();
    ASSERT_EQ(played.trace, recorded[frame].trace) << "frame " << frame;
    ASSERT_EQ(std::memcmp(&played.state, &recorded[frame].state, sizeof(IO_KeyState)), 0) << "frame " << frame;
  }
  // Past the end: nothing pressed or released, held keys stay down.
  Frame();
  for (int32_t key = 0; key < 256; ++key) {
    EXPECT_FALSE(IO_KeyPressed(key) || IO_KeyReleased(key)) << key;
    EXPECT_EQ(IO_KeyDown(key), recorded.back().state.down[key] != 0) << key;
  }
  EXPECT_EQ(IO_GetKeyboardString(), typed);
  EXPECT_EQ(FileSize(file), static_cast<long>(100 * kFrameSize));
}

TEST_F(Recording, BothOptionsPlayBackWithoutWriting) {
  Restart("run.rec", nullptr);
  KeyDown('Q');
  Frame();
  Frame();
  IO_Shutdown();
  const std::string file = dir_ / "save/run.rec";
  ASSERT_EQ(FileSize(file), static_cast<long>(2 * kFrameSize));
  Restart("run.rec", "run.rec");
  Frame();
  EXPECT_TRUE(IO_KeyPressed('Q'));
  Frame();
  Frame();
  EXPECT_TRUE(IO_KeyDown('Q'));
  EXPECT_EQ(FileSize(file), static_cast<long>(2 * kFrameSize));
}

TEST_F(Recording, AKeyboardTextOfAThousandAndTwentyFourCharactersComesBackWhole) {
  Restart("long.rec", nullptr);
  const std::string text(1024, 'k');
  IO_SetKeyboardString(text.c_str());
  Frame();
  IO_SetKeyboardString("");
  Restart(nullptr, "long.rec");
  Frame();
  EXPECT_EQ(IO_GetKeyboardString(), text);
}

TEST_F(Recording, ATruncatedLastFrameFillsOnlyTheFieldsItCovers) {
  Restart("cut.rec", nullptr);
  KeyDown('A');
  Type("ab");
  Frame();
  KeyDown('B');
  Type("c");
  Frame();
  IO_Shutdown();
  // The second frame is cut after its current key: text, last and current
  // key arrive, the key flags do not.
  const std::string file = dir_ / "save/cut.rec";
  ASSERT_EQ(truncate(file.c_str(), static_cast<off_t>(kFrameSize + 2060)), 0);
  Restart(nullptr, "cut.rec");
  Frame();
  EXPECT_TRUE(IO_KeyPressed('A'));
  Frame();
  EXPECT_STREQ(IO_GetKeyboardString(), "abc");
  EXPECT_EQ(IO_GetCurrentKey(), 'B');
  EXPECT_FALSE(IO_KeyDown('B'));
  EXPECT_TRUE(IO_KeyDown('A'));
  EXPECT_FALSE(IO_KeyPressed('A'));
}

TEST_F(Recording, AMissingPlaybackFileLeavesTheRunWithoutInput) {
  Restart(nullptr, "absent.rec");
  KeyDown('A');
  Button(true, 1, 3, 3);
  Frame();
  EXPECT_FALSE(IO_KeyboardCheck(1));
  EXPECT_FALSE(IO_MouseCheckButton(-1, 0));
  // A name outside the game's places is refused the same way.
  Restart(nullptr, "/etc/passwd");
  KeyDown('B');
  Frame();
  EXPECT_FALSE(IO_KeyboardCheck(1));
}

}  // namespace
