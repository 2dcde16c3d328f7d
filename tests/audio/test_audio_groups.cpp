// Audio groups: the table from the AGRP chunk, a group's file read from the
// game's folder, its sounds prepared on the loader thread with progress, the
// loaded state reached on the tick, and unloading once nothing plays them.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "audio/audio_groups.h"
#include "data/save_path.h"
#include "engine_fixture.h"
#include "platform/thread.h"
#include "support/scratch_dir.h"

namespace audio_test {
namespace {

std::mutex g_progressLock;
std::vector<int32_t> g_progress;

class AudioGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four sounds of group 1, one of group 0, and group 2 without sounds.
    const std::string json = R"({"options": {"new_audio": true},
      "audio_groups": ["audiogroup_default", "sfx", "empty"],
      "sounds": [{"name": "snd_a", "group": 1, "audio": 0}, {"name": "snd_b", "group": 1, "audio": 1},
                 {"name": "snd_main", "group": 0, "audio": 0}, {"name": "snd_c", "group": 1, "audio": 2},
                 {"name": "snd_d", "group": 1, "audio": 3}],
      "audio": [{"sine": {"frequency": 440, "seconds": 0.5}}]})";
    container_ = Container(WriteContainer(json));
    saved_ = LoadSave_Places();
    LoadSave_Places().gameDirectory = dir_ / "x";
    LoadSave_Places().gameDirectory.resize(LoadSave_Places().gameDirectory.size() - 2);
    WriteGroupFile(R"([{"sine": {"frequency": 440, "seconds": 1.0}}, {"sine": {"frequency": 220, "seconds": 1.0}},
                       {"sine": {"frequency": 330, "seconds": 1.0}}, {"sine": {"frequency": 550, "seconds": 1.0}}])");
    g_progress.clear();
    AudioGroups_SetProgressObserver([](int32_t, int32_t progress) {
      std::lock_guard<std::mutex> hold(g_progressLock);
      g_progress.push_back(progress);
    });
    StartEngine(container_);
  }
  void TearDown() override {
    StopEngine();
    AudioGroups_SetProgressObserver(nullptr);
    LoadSave_Places() = saved_;
  }

  void WriteGroupFile(const std::string& entries) {
    const std::string program = "import sys, json\nsys.path.insert(0, '" + std::string(VESK_TOOLS_DIR) +
                                "')\nfrom containerwriter.description import group_files\n"
                                "files = group_files({'audio_group_files': {'1': json.loads('''" +
                                entries + "''')}})\nopen('" + dir_ / "audiogroup1.dat" +
                                "', 'wb').write(files['audiogroup1.dat'])\n";
    testing_support::RunPythonProgram(program);
  }

  // Ticks until the group leaves the loading state (the loader thread ends).
  void TickUntilLoaded(int32_t group) {
    for (int i = 0; i < 2000 && !AudioGroups_IsLoaded(group); ++i) {
      Audio_Tick();
      Thread_Sleep(1);
    }
  }

  ConsoleCapture console_;
  testing_support::ScratchDir dir_;
  SavePathPlaces saved_;
  Container container_;
};

TEST_F(AudioGroupTest, LoadingReportsProgressInQuartersThenTheGroupIsLoaded) {
  EXPECT_EQ(AudioGroups_GetName(1), std::string("sfx"));
  EXPECT_EQ(AudioGroups_GetName(7), std::string("<undefined>"));
  EXPECT_EQ(AudioGroups_GetProgress(0), 100);
  EXPECT_EQ(AudioGroups_GetProgress(1), 0);
  EXPECT_EQ(Audio_PlaySound(0, 1, false), -1);  // not loaded yet
  EXPECT_NE(console_.Output().find("snd_a: Audio Group 1 is not loaded\n"), std::string::npos);
  EXPECT_GT(Audio_PlaySound(2, 1, false), 0);  // the container's own sound plays

  ASSERT_TRUE(AudioGroups_Load(1)) << console_.Output();
  EXPECT_FALSE(AudioGroups_Load(1));  // already loading
  TickUntilLoaded(1);
  ASSERT_TRUE(AudioGroups_IsLoaded(1));
  EXPECT_EQ(AudioGroups_GetProgress(1), 100);
  {
    std::lock_guard<std::mutex> hold(g_progressLock);
    EXPECT_EQ(g_progress, (std::vector<int32_t>{25, 50, 75, 100}));
  }
  EXPECT_NE(console_.Output().find("Audio group 1 -> Loading...\nAudio group 1 -> Loaded\n"), std::string::npos)
      << console_.Output();
  EXPECT_FALSE(AudioGroups_Load(1));  // already loaded
  for (int32_t id : {0, 1, 3, 4}) EXPECT_GT(Audio_GetAsset(id)->mixerBuffer, 0) << id;
  // The group's data, not the container's: snd_b is the 220 Hz tone.
  EXPECT_NEAR(Audio_GetSoundLength(1), 1.0, 1e-6);
}

TEST_F(AudioGroupTest, UnloadingStopsTheGroupsVoicesAndReleasesItsBuffersOnceSilent) {
  ASSERT_TRUE(AudioGroups_Load(1));
  TickUntilLoaded(1);
  const int32_t grouped = Audio_PlaySound(0, 1, true);
  const int32_t main = Audio_PlaySound(2, 1, true);
  ASSERT_TRUE(AudioGroups_Unload(1));
  EXPECT_FALSE(AudioGroups_Unload(1));
  EXPECT_FALSE(AudioGroups_IsLoaded(1));
  EXPECT_FALSE(Audio_IsPlaying(grouped));  // soft-stopped at once
  for (int i = 0; i < 4; ++i) Audio_Tick();
  EXPECT_NE(console_.Output().find("Audio group 1 -> Unloaded\n"), std::string::npos) << console_.Output();
  EXPECT_EQ(Audio_GetAsset(0)->mixerBuffer, -1);
  EXPECT_TRUE(Audio_IsPlaying(main));  // other groups play on
  // It loads again.
  ASSERT_TRUE(AudioGroups_Load(1));
  TickUntilLoaded(1);
  EXPECT_GT(Audio_GetAsset(0)->mixerBuffer, 0);
}

TEST_F(AudioGroupTest, GroupsThatCannotLoadSayWhy) {
  EXPECT_FALSE(AudioGroups_Load(0));
  EXPECT_FALSE(AudioGroups_Load(2));  // no sounds: no file is read
  EXPECT_FALSE(AudioGroups_Load(-1));
  EXPECT_FALSE(AudioGroups_Load(9));
  EXPECT_EQ(console_.Output().find("audiogroup2.dat"), std::string::npos);
  WriteGroupFile(R"({"entries": [{"hex": "00"}], "entry_offsets": [999999]})");
  EXPECT_FALSE(AudioGroups_Load(1));
  EXPECT_NE(console_.Output().find("Format error loading audiogroup1.dat\n"), std::string::npos) << console_.Output();
  std::remove((dir_ / "audiogroup1.dat").c_str());
  EXPECT_FALSE(AudioGroups_Load(1));
  EXPECT_NE(console_.Output().find("Failed to load audiogroup1.dat\n"), std::string::npos);
  EXPECT_EQ(AudioGroups_GetProgress(1), 0);
}

}  // namespace
}  // namespace audio_test
