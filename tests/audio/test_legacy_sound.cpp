// The older sound system: sounds of containers without the new-audio option,
// each played in turn on four mixer sources, volume fades over frames, and
// music through the media control interface, which has no device here.
#include <gtest/gtest.h>

#include "audio/legacy_sound.h"
#include "audio/mci.h"
#include "data/save_path.h"
#include "engine_fixture.h"

namespace audio_test {
namespace {

class LegacySoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string json = R"({"options": {"new_audio": false},
      "sounds": [{"name": "snd_beep", "flags": 0, "group": 1, "audio": 0},
                 {"name": "snd_music", "flags": 1, "type": ".mp3", "file": "theme.mp3"},
                 {"name": "snd_later", "flags": 0, "group": 0, "audio": 0},
                 {"name": "snd_midi", "flags": 3, "type": ".mid", "file": "song.mid"}],
      "audio": [{"sine": {"frequency": 440, "seconds": 1.0}}]})";
    container_ = Container(WriteContainer(json));
    Timing_SetSource(&kStillClock);
    AudioOutput_Select(AudioOutputKind::Capture);
    for (const Chunk& chunk : container_.Chunks()) {
      if (chunk.tag == ChunkTag("SOND")) Sound_Init(ChunkView(container_, chunk));
      if (chunk.tag == ChunkTag("AUDO")) Wave_Init(ChunkView(container_, chunk));
    }
    Sound_InitHardware(false, false);
    ASSERT_TRUE(Sound_Prepare());
    Audio_SetFrameRateSource([] { return 60; });
  }
  void TearDown() override { StopEngine(); }

  static int32_t Entry(int32_t index) { return Sound_GetSoundId(Sound_Get(index)); }
  static void Play(int32_t index) {
    CSound* sound = Sound_Get(index);
    Sound_HwPlay(sound->fileName.c_str(), Sound_GetSoundId(sound), false);
  }

  ConsoleCapture console_;
  Container container_;
};

TEST_F(LegacySoundTest, TheTableHoldsTheContainersSoundsAndPreparesThoseToPreload) {
  EXPECT_EQ(Sound_GetCount(), 4);
  EXPECT_EQ(Sound_Find("snd_music"), 1);
  EXPECT_EQ(Sound_GetName(9), std::string("<undefined>"));
  EXPECT_GE(Sound_Get(0)->hardwareEntry, 0);   // preloaded
  EXPECT_EQ(Sound_Get(2)->hardwareEntry, -1);  // prepared when first played
  EXPECT_GE(Entry(2), 0);
  EXPECT_NE(console_.Output().find("Sound_Init()\nWave_Init()\n"), std::string::npos) << console_.Output();
}

TEST_F(LegacySoundTest, EachPlayTakesTheNextOfFourSourcesAndOverlapsThePrevious) {
  Play(0);
  const double one = Render(4800).Rms(0);
  Play(0);
  Play(0);
  const double three = Render(4800).Rms(0);
  EXPECT_GT(one, 0.1);
  EXPECT_GT(three, one * 1.5);  // three copies sound together
  EXPECT_TRUE(Sound_HwIsPlaying("snd_beep.wav", Entry(0)));
  Sound_HwStop("snd_beep.wav", Entry(0));
  EXPECT_FALSE(Sound_HwIsPlaying("snd_beep.wav", Entry(0)));
  EXPECT_LT(Render(800).Rms(0), 1e-6);
}

TEST_F(LegacySoundTest, AFadeReachesPlayingCopiesFrameByFrame) {
  Play(0);
  Sound_HwSetVolume(Entry(0), 0.0, 2000);  // 125 frames at 60 a second
  for (int i = 0; i < 124; ++i) SoundHardware_Tick();
  EXPECT_GT(Render(800).Rms(0), 0.0);
  SoundHardware_Tick();
  Render(800);  // the mixer slides to a new gain over one period
  EXPECT_LT(Render(800).Rms(0), 1e-6);
  EXPECT_DOUBLE_EQ(Sound_Get(0)->volume, 1.0);  // the stored volume stays
}

TEST_F(LegacySoundTest, MusicGoesToTheMediaControlInterfaceWhichHasNoDevice) {
  LoadSave_Places().gameDirectory = "/games/vesk";
  Play(1);
  EXPECT_EQ(MP3_AliasNumber(), 1);
  EXPECT_NE(console_.Output().find("error opening mp3 file /games/vesk/theme.mp3 - The specified device is not open "
                                   "or is not recognized by MCI.\n"),
            std::string::npos)
      << console_.Output();
  Play(3);  // MIDI names play the MP3 of the same name
  EXPECT_NE(console_.Output().find("/games/vesk/song.mp3"), std::string::npos);
  EXPECT_EQ(MP3_AliasNumber(), 2);
  EXPECT_FALSE(Sound_HwIsPlaying("song.mid", Entry(3)));
  EXPECT_NE(console_.Output().find("error setting mp3 volume to 1(1000) - "), std::string::npos);
  char reply[32] = "stale";
  EXPECT_EQ(Mci_SendString("status cdaudio mode", reply, sizeof reply), kMciErrorInvalidDeviceName);
  EXPECT_STREQ(reply, "");
}

}  // namespace
}  // namespace audio_test
