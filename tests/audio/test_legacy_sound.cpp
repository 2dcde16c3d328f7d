// The older sound system: sounds of containers without the new-audio option,
// each played in turn on four mixer sources, volume fades over frames, and
// MP3 music through the media control interface, decoded into the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "audio/legacy_sound.h"
#include "audio/mci.h"
#include "data/save_path.h"
#include "engine_fixture.h"
#include "mp3_fixture.h"
#include "support/scratch_dir.h"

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
    Game_SetRoomSpeedSource(&kRoomSpeed);
  }
  void TearDown() override { StopEngine(); }
  static constexpr int32_t kRoomSpeed = 60;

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
  EXPECT_EQ(Sound_Find("snd_musi"), -1);
  EXPECT_EQ(Sound_Find(nullptr), -1);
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

// A music file that is not there: each command of the sequence is refused
// and logged, and the game goes on. There is no CD drive.
TEST_F(LegacySoundTest, MissingMusicIsLoggedAndThereIsNoCdDrive) {
  LoadSave_Places().gameDirectory = "/games/vesk";
  // The alias numbers go on through the process (a file that played out
  // keeps its number): each play takes the next.
  const int32_t before = MP3_AliasNumber();
  Play(1);
  EXPECT_EQ(MP3_AliasNumber(), before + 1);
  EXPECT_NE(console_.Output().find("error opening mp3 file /games/vesk/theme.mp3 - Cannot find the specified file."),
            std::string::npos)
      << console_.Output();
  Play(3);  // MIDI names play the MP3 of the same name
  EXPECT_NE(console_.Output().find("/games/vesk/song.mp3"), std::string::npos);
  EXPECT_EQ(MP3_AliasNumber(), before + 2);
  EXPECT_FALSE(Sound_HwIsPlaying("song.mid", Entry(3)));
  EXPECT_NE(console_.Output().find("error setting mp3 volume to 1(1000) - The specified device is not open or is not "
                                   "recognized by MCI."),
            std::string::npos);
  EXPECT_EQ(Mci_OpenCount(), 0);
  char reply[32] = "stale";
  EXPECT_EQ(Mci_SendString("status cdaudio mode", reply, sizeof reply), kMciErrorInvalidDeviceName);
  EXPECT_STREQ(reply, "");
  EXPECT_EQ(Mci_SendString("open cdaudio", nullptr, 0), kMciErrorInvalidDeviceName);
}

// Renders in periods of one game frame (800 frames), as the client does:
// the devices' workers take one cycle before each.
Capture RenderFrames(int32_t frames) {
  Capture all;
  for (int32_t done = 0; done < frames; done += 800) {
    const Capture c = Render(std::min(800, frames - done));
    all.samples.insert(all.samples.end(), c.samples.begin(), c.samples.end());
  }
  return all;
}

// The frames of a capture that are not silent.
size_t LoudFrames(const Capture& c) {
  size_t n = 0;
  for (size_t f = 0; f < c.Frames(); ++f) n += c.At(f, 0) != 0;
  return n;
}

// The longest run of silent frames (a tone passes zero now and then).
size_t LongestSilence(const Capture& c) {
  size_t longest = 0, run = 0;
  for (size_t f = 0; f < c.Frames(); ++f) {
    run = c.At(f, 0) == 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// An MP3 beside the game made by Debian's encoder: half a second of 440 Hz
// reaches the capture device whole, at its pitch, and then the music stops.
TEST_F(LegacySoundTest, MusicPlaysAnMp3OfTheGamesFolderThroughTheMixer) {
  testing_support::ScratchDir dir;
  ASSERT_EQ(MakeMp3(dir / "theme.mp3", 440, 0.5), 24000) << "lame is needed";
  LoadSave_Places().gameDirectory = dir / "";
  Play(1);
  EXPECT_GT(MP3_AliasNumber(), 0);
  EXPECT_TRUE(Sound_HwIsPlaying("theme.mp3", Entry(1)));
  const Capture first = RenderFrames(12000);
  EXPECT_NEAR(first.Frequency(0), 440.0, 0.5);
  EXPECT_GT(first.Rms(0, 2400), 0.1);
  const Capture rest = RenderFrames(24000);
  // The encoder's delay and padding are taken off again (the file says how
  // much): what is heard is as long as what was encoded.
  EXPECT_NEAR(double(LoudFrames(first) + LoudFrames(rest)), 24000.0, 240.0);
  EXPECT_FALSE(Sound_HwIsPlaying("theme.mp3", Entry(1)));
  EXPECT_EQ(RenderFrames(4800).Rms(0), 0.0);
  EXPECT_EQ(console_.Output().find("error"), std::string::npos) << console_.Output();
}

// Looping music goes round without a pause; the music volume reaches it and
// stopping the sound stops it.
TEST_F(LegacySoundTest, LoopingMusicFollowsTheVolumeUntilStopped) {
  testing_support::ScratchDir dir;
  ASSERT_GT(MakeMp3(dir / "theme.mp3", 480, 0.25), 0) << "lame is needed";
  LoadSave_Places().gameDirectory = dir / "";
  CSound* music = Sound_Get(1);
  Sound_HwPlay(music->fileName.c_str(), Entry(1), true);
  RenderFrames(4800);
  const Capture looped = RenderFrames(48000);
  EXPECT_LE(LongestSilence(looped), 2u);
  EXPECT_TRUE(Sound_HwIsPlaying("theme.mp3", Entry(1)));
  const double full = looped.Rms(0);
  Sound_HwSetVolume(Entry(1), 0.5, 0);
  Render(800);  // the mixer slides to the new gain over one period
  EXPECT_NEAR(RenderFrames(24000).Rms(0) / full, 0.5, 0.01);
  Sound_HwStop("theme.mp3", Entry(1));
  EXPECT_FALSE(Sound_HwIsPlaying("theme.mp3", Entry(1)));
  Render(800);
  EXPECT_EQ(RenderFrames(4800).Rms(0), 0.0);
  EXPECT_EQ(MP3_AliasNumber(), 0);
  EXPECT_EQ(Mci_OpenCount(), 0);
}

// Music that played out stays open until the next music is played, which
// closes it: one device at a time, however often music is played.
TEST_F(LegacySoundTest, TheNextMusicClosesOneThatPlayedOut) {
  testing_support::ScratchDir dir;
  ASSERT_GT(MakeMp3(dir / "theme.mp3", 440, 0.1), 0) << "lame is needed";
  LoadSave_Places().gameDirectory = dir / "";
  const int32_t before = MP3_AliasNumber();
  for (int i = 1; i <= 3; ++i) {
    Play(1);
    RenderFrames(9600);
    EXPECT_FALSE(Sound_HwIsPlaying("theme.mp3", Entry(1)));
    EXPECT_EQ(MP3_AliasNumber(), before + i);
    EXPECT_EQ(Mci_OpenCount(), 1);
  }
}

// The command texts of MCI: what each is answered on an "mpegvideo" device.
TEST_F(LegacySoundTest, MciCommandsOfAnMpegDevice) {
  testing_support::ScratchDir dir;
  ASSERT_GT(MakeMp3(dir / "a.mp3", 440, 1.0), 0) << "lame is needed";
  std::ofstream(dir / "not.mp3") << "no sound in here";
  const std::string a = "\"" + dir / "a.mp3" + "\"";
  const struct {
    std::string command;
    uint32_t code;
    const char* reply;
  } steps[] = {
      {"open " + a + " type mpegvideo alias song", 0, ""},
      {"open " + a + " type mpegvideo alias SONG", kMciErrorDuplicateAlias, ""},
      {"open " + a + " type waveaudio alias other", kMciErrorInvalidDeviceName, ""},
      {"open \"" + dir / "gone.mp3" + "\" alias gone", kMciErrorFileNotFound, ""},
      {"open \"" + dir / "not.mp3" + "\" alias not", kMciErrorInvalidFile, ""},
      {"status song mode", 0, "stopped"},
      {"status song length", 0, "1000"},
      {"set song time format milliseconds", 0, ""},
      {"set song time format frames", kMciErrorOutOfRange, ""},
      {"set song seek exactly on", 0, ""},
      {"setaudio song volume to 1001", kMciErrorOutOfRange, ""},
      {"setaudio song volume to loud", kMciErrorBadInteger, ""},
      {"play Song wait", 0, ""},  // names and keywords are compared without case
      {"status song mode", 0, "playing"},
      {"pause song", 0, ""},
      {"status song mode", 0, "paused"},
      {"resume song notify", 0, ""},
      {"status song mode", 0, "playing"},
      {"seek song to 250", 0, ""},
      {"status song mode", 0, "stopped"},
      {"status song position", 0, "250"},
      {"status song colour", kMciErrorUnrecognizedKeyword, ""},
      {"dance song", kMciErrorUnrecognizedCommand, ""},
      {"play nobody", kMciErrorInvalidDeviceName, ""},
      {"", kMciErrorUnrecognizedCommand, ""},
      {"close song", 0, ""},
      {"status song mode", kMciErrorInvalidDeviceName, ""},
  };
  for (const auto& step : steps) {
    char reply[64] = "stale";
    EXPECT_EQ(Mci_SendString(step.command.c_str(), reply, sizeof reply), step.code) << step.command;
    EXPECT_STREQ(reply, step.reply) << step.command;
    Render(800);  // a frame: the device's worker takes its requests
  }
  EXPECT_EQ(Mci_OpenCount(), 0);
  // Played from a place, the position runs on from there.
  ASSERT_EQ(Mci_SendString(("open " + a + " alias again").c_str(), nullptr, 0), 0u);
  ASSERT_EQ(Mci_SendString("play again from 500", nullptr, 0), 0u);
  RenderFrames(4800);
  char reply[64] = "";
  Mci_SendString("status again position", reply, sizeof reply);
  EXPECT_NEAR(std::atof(reply), 600, 1);
  // Played to its end it stops; played again with repeat it starts over.
  RenderFrames(48000);
  Mci_SendString("status again mode", reply, sizeof reply);
  EXPECT_STREQ(reply, "stopped");
  ASSERT_EQ(Mci_SendString("play again", nullptr, 0), 0u);
  EXPECT_EQ(RenderFrames(4800).Rms(0), 0.0);  // from the end: nothing to play
  ASSERT_EQ(Mci_SendString("play again repeat", nullptr, 0), 0u);
  EXPECT_GT(RenderFrames(48000 + 4800).Rms(0), 0.1);
  Mci_SendString("status again mode", reply, sizeof reply);
  EXPECT_STREQ(reply, "playing");
  Mci_SendString("close all", nullptr, 0);
  EXPECT_EQ(Mci_OpenCount(), 0);
  char text[128];
  EXPECT_FALSE(Mci_GetErrorString(12345, text, sizeof text));
  EXPECT_STREQ(text, "Unknown MCI error.");
}

}  // namespace
}  // namespace audio_test
