// The whole client with the sound paths beyond container WAVE sounds: Ogg
// streams looping seamlessly, buffer sounds and play queues with their event,
// audio-group files written beside the game, streams from the game's folder,
// the older sound system with its MP3 music, and recording without devices.
// Units are in client/audio_units.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audio/mp3_fixture.h"
#include "audio/ogg_fixture.h"
#include "captured_sound.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

std::string FeatureGame(const std::string& object, const std::string& events, const std::string& rest,
                        bool newAudio = true) {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_sound", "window_width": 320, "window_height": 240},
    "options": {"layout": "new", "new_audio": )" +
         std::string(newAudio ? "true" : "false") + R"(},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": ")" +
         object + R"(", "events": [)" + events + R"(]}],
    "rooms": [{"name": "rm_first", "speed": 60, "instances": [{"x": 0, "y": 0, "object": ")" +
         object + R"("}]}])" + rest + "}";
}

std::string Event(const std::string& object, int type, int subtype, const std::string& name) {
  return R"({"type": )" + std::to_string(type) + R"(, "subtype": )" + std::to_string(subtype) +
         R"(, "code": "qel_Object_)" + object + "_" + name + R"("})";
}

struct ClientRun {
  RunResult run;
  std::string log;               // the output console ("-output")
  std::vector<int16_t> samples;  // interleaved stereo
  size_t Frames() const { return samples.size() / 2; }
  int16_t Left(size_t f) const { return samples[2 * f]; }
  bool Says(const std::string& text) const { return run.output.find(text) != std::string::npos; }
  bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
};

// Runs the game for `frames` frames, capturing its sound; `env` holds
// VARIABLE=value settings for the client's units.
ClientRun RunGame(ScratchDir& dir, const std::string& json, int frames, const std::string& env = "") {
  const std::string game = dir / "game.win";
  const std::string capture = dir / "capture.raw";
  const std::string log = dir / "output.log";
  EXPECT_TRUE(BuildGameFile(json, game));
  ClientRun r;
  r.run = testing_support::Run((env.empty() ? "" : "env " + env + " ") + Quote(VESK_TEST_CLIENT) + " --frames " +
                               std::to_string(frames) + " --capture-audio " + Quote(capture) + " -headless -output " +
                               Quote(log) + " -game " + Quote(game));
  r.samples = ReadCapturedSamples(capture);
  r.log = ReadFile(log);
  return r;
}

// The frames from `from` to `to` (exclusive) that are not silent.
size_t Loud(const ClientRun& r, size_t from, size_t to) {
  size_t n = 0;
  for (size_t f = from; f < std::min(to, r.Frames()); ++f) n += r.Left(f) != 0;
  return n;
}

TEST(AudioFeaturesRun, AnOggSoundLoopsWithoutAGapInTheCapturedSound) {
  ScratchDir dir;
  const audio_test::OggFile ogg = audio_test::MakeOgg(480, 0.25);
  ASSERT_FALSE(ogg.bytes.empty()) << "oggenc (vorbis-tools) is needed";
  WriteBytes(dir / "music.ogg", ogg.bytes);
  const ClientRun r = RunGame(dir,
                              FeatureGame("obj_looper", Event("obj_looper", 0, 0, "Create_0"),
                                          R"(, "sounds": [{"name": "snd_music", "flags": 102, "audio": 0}],
                                  "audio": [{"wav_file": "music.ogg"}])"),
                              90);
  ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
  ASSERT_TRUE(r.Says("voice 400001\n")) << r.run.output << r.log;
  ASSERT_EQ(r.Frames(), 90u * 800);
  size_t start = 0;
  while (start < r.Frames() && r.Left(start) == 0) ++start;
  ASSERT_LT(start, 800u);  // heard from the first frame after the play
  const double amplitude = 0.5 * 0.70710677 * 32767;
  double largestStep = 0, quietest = 1e9;
  for (size_t f = start + 1; f < r.Frames(); ++f) {
    largestStep = std::max(largestStep, std::fabs(double(r.Left(f)) - r.Left(f - 1)));
  }
  for (size_t w = start; w + 480 <= r.Frames(); w += 480) {
    double sum = 0;
    for (size_t f = w; f < w + 480; ++f) sum += double(r.Left(f)) * r.Left(f);
    quietest = std::min(quietest, std::sqrt(sum / 480));
  }
  EXPECT_LT(largestStep, amplitude * 2 * M_PI * 0.01 * 1.5);
  EXPECT_GT(quietest, amplitude / std::sqrt(2.0) * 0.95);
}

struct BufferCase {
  const char* kind;
  double seconds;
};

class BufferSoundRun : public ::testing::TestWithParam<BufferCase> {};

TEST_P(BufferSoundRun, FortyFourThousandBytesLastAsLongAsTheirFormatSays) {
  ScratchDir dir;
  const ClientRun r = RunGame(dir, FeatureGame("obj_buffer_sound", Event("obj_buffer_sound", 0, 0, "Create_0"), ""), 80,
                              std::string("VESK_TEST_BUFFER_KIND=") + GetParam().kind);
  ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("buffer sound 100000\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("voice 400001\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("too long -1\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Logged("not enough data in buffer to create sound with offset 10 length 44100"))
      << r.run.output << r.log;
  EXPECT_NEAR(double(Loud(r, 0, r.Frames())) / 48000.0, GetParam().seconds, 3.0 / 48000);
}

INSTANTIATE_TEST_SUITE_P(Formats, BufferSoundRun,
                         ::testing::Values(BufferCase{"u8mono", 1.0}, BufferCase{"s16mono", 0.5},
                                           BufferCase{"s16stereo", 0.25}),
                         [](const auto& info) { return std::string(info.param.kind); });

std::string QueueGame() {
  return FeatureGame("obj_queue",
                     Event("obj_queue", 0, 0, "Create_0") + ", " + Event("obj_queue", 3, 0, "Step_0") + ", " +
                         Event("obj_queue", 7, 74, "Other_74"),
                     "");
}

TEST(AudioFeaturesRun, APlayQueuePlaysItsBuffersBackToBackAndHandsEachBack) {
  ScratchDir dir;
  const ClientRun r = RunGame(dir, QueueGame(), 100);
  ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
  EXPECT_TRUE(r.Logged("create queue 200000\n")) << r.run.output << r.log;
  // Three half seconds one after another: the level steps up with each.
  EXPECT_NEAR(double(Loud(r, 0, r.Frames())), 72000.0, 2.0) << r.run.output << r.log;
  const int16_t first = r.Left(12000), second = r.Left(36000), third = r.Left(60000);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  // Each buffer comes back, in order, after it has played.
  const size_t a = r.run.output.find("queue 200000 buffer 0 shutdown 0\n");
  const size_t b = r.run.output.find("queue 200000 buffer 1 shutdown 0\n");
  const size_t c = r.run.output.find("queue 200000 buffer 2 shutdown 0\n");
  ASSERT_NE(c, std::string::npos) << r.run.output << r.log;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

TEST(AudioFeaturesRun, FreeingAPlayQueueHandsBackWhatIsLeft) {
  ScratchDir dir;
  const ClientRun r = RunGame(dir, QueueGame(), 60, "VESK_TEST_QUEUE_FREE=1");
  ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("freed 1\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("queue 200000 buffer 0 shutdown 0\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("queue 200000 buffer 1 shutdown 1\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("queue 200000 buffer 2 shutdown 1\n")) << r.run.output << r.log;
  EXPECT_EQ(Loud(r, 40 * 800 + 800, r.Frames()), 0u);
}

std::string GroupGame(const std::string& groupFile) {
  return FeatureGame("obj_grouper",
                     Event("obj_grouper", 0, 0, "Create_0") + ", " + Event("obj_grouper", 3, 0, "Step_0") + ", " +
                         Event("obj_grouper", 7, 72, "Other_72"),
                     R"(, "sounds": [{"name": "snd_g", "group": 1, "audio": 0}],
                 "audio_groups": ["audiogroup_default", "sfx"],
                 "audio_group_files": {"1": )" +
                         groupFile + "}");
}

TEST(AudioFeaturesRun, AnAudioGroupLoadsFromItsFileAndUnloadingStopsItsSounds) {
  ScratchDir dir;
  // The game ends itself 30 frames after the group has loaded; the frame
  // limit only bounds a run whose group never loads.
  const ClientRun r = RunGame(dir, GroupGame(R"([{"sine": {"frequency": 440, "seconds": 2.0}}])"), 3000);
  ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("group name sfx\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Logged("snd_g: Audio Group 1 is not loaded\n") && r.Says("before load -1\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("load 1\nload again 0\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Logged("Audio group 1 -> Loading...\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("group event audiogroup_load 1\nloaded 1\nvoice 400001\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("unload 1\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Logged("Audio group 1 -> Unloaded\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("loaded 0\n")) << r.run.output << r.log;
  int played = -1, unloaded = -1;
  const size_t playedAt = r.run.output.find("played at frame"), unloadedAt = r.run.output.find("unloaded at frame");
  ASSERT_TRUE(playedAt != std::string::npos && unloadedAt != std::string::npos) << r.run.output;
  ASSERT_EQ(std::sscanf(r.run.output.c_str() + playedAt, "played at frame %d", &played), 1);
  ASSERT_EQ(std::sscanf(r.run.output.c_str() + unloadedAt, "unloaded at frame %d", &unloaded), 1);
  EXPECT_EQ(unloaded, played + 20);
  EXPECT_GT(Loud(r, size_t(played + 1) * 800, size_t(unloaded - 1) * 800), 15u * 800);  // heard once loaded
  EXPECT_EQ(Loud(r, size_t(unloaded + 3) * 800, r.Frames()), 0u);                       // stopped by the unload
}

TEST(AudioFeaturesRun, DamagedOrMissingGroupFilesAreRefusedWithAMessage) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {R"({"entries": [{"hex": "00"}], "tag": "OUDA"})", "Format error loading audiogroup1.dat\n"},
      {R"({"entries": [{"hex": "00"}], "declared_size": 0})", "Format error loading audiogroup1.dat\n"},
      {R"({"entries": [{"hex": "00"}], "entry_offsets": [999999]})", "Format error loading audiogroup1.dat\n"},
      {R"({"entries": [{"hex": "00"}], "declared_size": 99999})", "Format error loading audiogroup1.dat\n"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const ClientRun r = RunGame(dir, GroupGame(c.file), 3);
    ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
    EXPECT_TRUE(r.Logged(c.message)) << c.file << "\n" << r.run.output << r.log;
    EXPECT_TRUE(r.Says("load 0\n")) << r.run.output << r.log;
  }
  ScratchDir dir;
  std::string withoutFile = GroupGame("[]");
  withoutFile.replace(withoutFile.find(R"("audio_group_files": {"1": []})"), 30, R"("audio_group_files": {})");
  const ClientRun r = RunGame(dir, withoutFile, 3);
  EXPECT_TRUE(r.Logged("Failed to load audiogroup1.dat\n")) << r.run.output << r.log;
}

TEST(AudioFeaturesRun, AStreamPlaysAnOggFileOfTheGamesFolderUntilDestroyed) {
  ScratchDir dir;
  const audio_test::OggFile ogg = audio_test::MakeOgg(480, 0.25);
  WriteBytes(dir / "music.ogg", ogg.bytes);
  const ClientRun r =
      RunGame(dir,
              FeatureGame("obj_streamer",
                          Event("obj_streamer", 0, 0, "Create_0") + ", " + Event("obj_streamer", 3, 0, "Step_0"), ""),
              45);
  ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
  EXPECT_TRUE(r.Logged("create stream 300000\n") && r.Says("stream 300000\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Logged("audio_create_stream : could not file file 'missing.ogg'\n") && r.Says("missing -1\n"))
      << r.run.output << r.log;
  EXPECT_TRUE(r.Says("destroyed 1\n")) << r.run.output << r.log;
  EXPECT_GT(Loud(r, 800, 29 * 800), 27u * 800 * 9 / 10);
  EXPECT_EQ(Loud(r, 32 * 800, r.Frames()), 0u);
}

// The frequency of the left channel over frames [from, to), from its rising
// zero crossings.
double Frequency(const ClientRun& r, size_t from, size_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t f = from + 1; f < std::min(to, r.Frames()); ++f) {
    const double a = r.Left(f - 1), b = r.Left(f);
    if (a < 0 && b >= 0) {
      const double t = double(f - 1) + (-a) / (b - a);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings < 2 ? 0.0 : (crossings - 1) * 48000.0 / (last - first);
}

// The unit plays a WAVE sound of half a second and the music, an MP3 of
// three quarters of a second beside the game (made by Debian's encoder):
// both are heard, the music alone once the sound has ended.
TEST(AudioFeaturesRun, TheOlderSoundSystemPlaysWaveSoundsAndMp3Music) {
  ScratchDir dir;
  ASSERT_EQ(audio_test::MakeMp3(dir / "music.mp3", 660, 0.75), 36000) << "lame is needed";
  const ClientRun r = RunGame(dir,
                              FeatureGame("obj_legacy", Event("obj_legacy", 0, 0, "Create_0"),
                                          R"(, "sounds": [{"name": "snd_beep", "flags": 0, "group": 1, "audio": 0},
                                               {"name": "snd_music", "flags": 1, "type": ".mp3", "file": "music.mp3"}],
                                  "audio": [{"sine": {"frequency": 440, "seconds": 0.5}}])",
                                          false),
                              60);
  ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("playing 1\n")) << r.run.output << r.log;
  EXPECT_FALSE(r.Logged("error")) << r.log;
  EXPECT_TRUE(r.Logged("Sound does not exist.")) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("cd present 0\ncd tracks 0\nmci []\n")) << r.run.output << r.log;
  EXPECT_NEAR(double(Loud(r, 0, r.Frames())) / 48000.0, 0.75, 0.01);
  EXPECT_NEAR(Frequency(r, 26400, 34800), 660.0, 1.0);
}

// A game whose unit plays an Ogg stem (written to `dir`) in a sync group,
// VESK_TEST_STEMS times over.
std::string SyncGame(const ScratchDir& dir) {
  const audio_test::OggFile ogg = audio_test::MakeOgg(480, 0.25, 48000, 1, 0.3);
  WriteBytes(dir / "music.ogg", ogg.bytes);
  return FeatureGame("obj_syncer", Event("obj_syncer", 0, 0, "Create_0"),
                     R"(, "sounds": [{"name": "snd_stem", "flags": 102, "audio": 0}],
                 "audio": [{"wav_file": "music.ogg"}])");
}

// Two copies of a stem in a sync group sum to twice the stem alone, sample
// for sample: the group decodes them for the same stretch of time.
TEST(AudioFeaturesRun, ASyncGroupsStemsStartOnTheSameSample) {
  ScratchDir dir;
  const std::string json = SyncGame(dir);
  const ClientRun one = RunGame(dir, json, 40, "VESK_TEST_STEMS=1");
  const ClientRun two = RunGame(dir, json, 40, "VESK_TEST_STEMS=2");
  ASSERT_EQ(two.run.exitCode, 0) << two.run.output << two.log;
  EXPECT_TRUE(two.Says("group 0\nslot 0\nslot 1\nsync playing 1\n")) << two.run.output;
  ASSERT_EQ(one.Frames(), two.Frames());
  EXPECT_GT(Loud(one, 0, one.Frames()), 30u * 800);
  int worst = 0;
  for (size_t f = 0; f < one.Frames(); ++f) worst = std::max(worst, std::abs(two.Left(f) - 2 * one.Left(f)));
  EXPECT_LE(worst, 2);
}

// audio_sync_group_debug draws the group's own overlay over the frame: its
// title, its queued buffers and its sound.
TEST(AudioFeaturesRun, TheSyncGroupOverlayShowsTheChosenGroup) {
  ScratchDir dir;
  // A window wide enough for the overlay's lines: text past its edge is
  // not drawn.
  std::string game = SyncGame(dir);
  const size_t width = game.find("\"window_width\": 320");
  ASSERT_NE(width, std::string::npos);
  game.replace(width, 19, "\"window_width\": 640");
  const ClientRun r = RunGame(dir, game, 10, "VESK_TEST_STEMS=1 VESK_TEST_SYNC_DEBUG=1 VESK_TEST_PRINT_OVERLAY=1");
  ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("overlay text Audio Sync Count 1 Debug 0, 1 channels, 0 fails\n")) << r.run.output;
  EXPECT_TRUE(r.Says("overlay text 2 buffers queued\n")) << r.run.output;
  EXPECT_TRUE(r.Says("overlay text Channel 0 : snd_stem")) << r.run.output;
  EXPECT_FALSE(r.Says("overlay text Audio Debug!")) << r.run.output;  // not the mixer's overlay
}

TEST(AudioFeaturesRun, WithoutCaptureDevicesRecordingFails) {
  ScratchDir dir;
  const ClientRun r = RunGame(dir, FeatureGame("obj_recorder", Event("obj_recorder", 0, 0, "Create_0"), ""), 2);
  ASSERT_EQ(r.run.exitCode, 0) << r.run.output << r.log;
  EXPECT_TRUE(r.Says("recorders 0\n")) << r.run.output << r.log;
  EXPECT_TRUE(r.Logged("audio_start_recording: device 0 not available\n") && r.Says("start -1\n"))
      << r.run.output << r.log;
  EXPECT_TRUE(r.Logged("audio_get_recorder_info: device 0 no longer attached\n") && r.Says("info -1\n"))
      << r.run.output << r.log;
}

}  // namespace
