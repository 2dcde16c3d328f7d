// Ogg Vorbis sounds decoded whole and streamed by the decoding threads, and
// sync groups, on the capture device (each render steps the workers once).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/ogg_audio.h"
#include "engine_fixture.h"
#include "ogg_fixture.h"

namespace audio_test {
namespace {

// 480 Hz at 48000 frames a second: a quarter of a second holds 120 whole
// periods, so a seamless loop is one unbroken sine.
struct OggSet {
  OggFile loop = MakeOgg(480, 0.25);
  OggFile stereo = MakeOgg(1000, 0.3, 44100, 2);
};

OggSet& Set() {
  static OggSet set;
  return set;
}

class OggTest : public ::testing::Test {
 protected:
  static constexpr int32_t kStreamed = 0, kDecoded = 1, kCorrupt = 2, kTruncated = 3, kCorruptStream = 4, kWave = 5;

  void SetUp() override {
    ASSERT_FALSE(Set().loop.bytes.empty()) << "oggenc (vorbis-tools) is needed";
    const OggFile& stereo = Set().stereo;
    const OggFile truncated{{stereo.bytes.begin(), stereo.bytes.begin() + long(stereo.bytes.size() / 2)}, 0};
    const std::string json = R"({"options": {"new_audio": true},
      "sounds": [{"name": "snd_loop", "flags": 102, "audio": 0}, {"name": "snd_stereo", "flags": 103, "audio": 1},
                 {"name": "snd_corrupt", "flags": 103, "audio": 2}, {"name": "snd_truncated", "flags": 103, "audio": 3},
                 {"name": "snd_corrupt_stream", "flags": 102, "audio": 2}, {"name": "snd_wave", "audio": 4}],
      "audio": [{"hex": ")" + Set().loop.Hex() +
                             R"("}, {"hex": ")" + stereo.Hex() + R"("},
                {"hex": "4f67675300000000deadbeef0123456789"}, {"hex": ")" +
                             truncated.Hex() + R"("},
                {"sine": {"frequency": 440, "seconds": 0.1}}]})";
    container_ = Container(WriteContainer(json));
    StartEngine(container_);
  }
  void TearDown() override { StopEngine(); }

  // Renders `chunks` frames of 800 (one game frame each), ticking the engine
  // after each as the frame loop does.
  Capture RenderFrames(int chunks) {
    Capture all;
    for (int i = 0; i < chunks; ++i) {
      const Capture c = Render(800);
      all.samples.insert(all.samples.end(), c.samples.begin(), c.samples.end());
      Audio_Tick();
    }
    return all;
  }

  static int32_t BufferFrames(int32_t id) {
    const CSoundAsset* asset = Audio_GetAsset(id);
    if (asset == nullptr || asset->mixerBuffer <= 0) return -1;
    ALint size = 0, channels = 0;
    alGetBufferi(ALuint(asset->mixerBuffer), AL_SIZE, &size);
    alGetBufferi(ALuint(asset->mixerBuffer), AL_CHANNELS, &channels);
    return channels > 0 ? size / (2 * channels) : -1;
  }

  ConsoleCapture console_;
  Container container_;
};

TEST_F(OggTest, ASoundDecodedAtLoadHoldsTheEncodersSampleCount) {
  EXPECT_EQ(BufferFrames(kDecoded), Set().stereo.frames);
  ALint rate = 0, channels = 0;
  alGetBufferi(ALuint(Audio_GetAsset(kDecoded)->mixerBuffer), AL_FREQUENCY, &rate);
  alGetBufferi(ALuint(Audio_GetAsset(kDecoded)->mixerBuffer), AL_CHANNELS, &channels);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(channels, 2);
  EXPECT_NE(console_.Output().find("Decoding ogg snd_stereo.wav ...\n"), std::string::npos);
}

TEST_F(OggTest, CorruptAndTruncatedDataIsRefusedOrCutShort) {
  EXPECT_EQ(BufferFrames(kCorrupt), -1);
  EXPECT_NE(console_.Output().find("opening ogg stream for snd_corrupt.wav\n"), std::string::npos) << console_.Output();
  // Half a file decodes at most what its complete pages hold.
  EXPECT_LT(BufferFrames(kTruncated), Set().stereo.frames);
  // Streamed, the corrupt data ends on the decoding thread and the voice is released.
  const int32_t voice = Audio_PlaySound(kCorruptStream, 1, false);
  EXPECT_GT(voice, 0);
  RenderFrames(3);
  EXPECT_FALSE(Audio_IsPlaying(voice));
  EXPECT_NE(console_.Output().find("ov_open_callbacks error"), std::string::npos) << console_.Output();
}

TEST_F(OggTest, AStreamedLoopPlaysWithoutAGapOrAJumpAtItsSeam) {
  const int32_t voice = Audio_PlaySound(kStreamed, 1, true);
  ASSERT_GT(voice, 0);
  const Capture c = RenderFrames(90);  // 1.5 s: six passes over the loop point
  const double amplitude = 0.5 * 0.70710677 * 32767;
  double largestStep = 0, quietestWindow = 1e9;
  for (size_t f = 1; f < c.Frames(); ++f)
    largestStep = std::max(largestStep, std::fabs(double(c.At(f, 0)) - c.At(f - 1, 0)));
  for (size_t w = 0; w + 480 <= c.Frames(); w += 480) {
    double sum = 0;
    for (size_t f = w; f < w + 480; ++f) sum += double(c.At(f, 0)) * c.At(f, 0);
    quietestWindow = std::min(quietestWindow, std::sqrt(sum / 480));
  }
  // A sine's sample-to-sample step is at most amplitude × 2π × 480 / 48000.
  EXPECT_LT(largestStep, amplitude * 2 * M_PI * 0.01 * 1.5);
  EXPECT_GT(quietestWindow, amplitude / std::sqrt(2.0) * 0.95);
  EXPECT_NEAR(c.Frequency(0), 480.0, 0.5);
  EXPECT_TRUE(Audio_IsPlaying(voice));
}

TEST_F(OggTest, AStreamWithoutLoopEndsAndItsVoiceIsReleased) {
  const int32_t voice = Audio_PlaySound(kStreamed, 1, false);
  const Capture c = RenderFrames(30);  // half a second
  EXPECT_FALSE(Audio_IsPlaying(voice));
  size_t last = 0;
  for (size_t f = 0; f < c.Frames(); ++f) {
    if (c.At(f, 0) != 0) last = f;
  }
  EXPECT_NEAR(double(last), 12000.0, 10.0);  // a quarter of a second
}

TEST_F(OggTest, PausingAStreamPausesItsSourceAndResumingGoesOn) {
  const int32_t voice = Audio_PlaySound(kStreamed, 1, true);
  RenderFrames(2);
  Audio_PauseSound(voice);
  EXPECT_TRUE(Audio_IsPaused(voice));
  const Capture paused = RenderFrames(10);
  EXPECT_LT(paused.Rms(0), 1e-4);
  Audio_ResumeSound(voice);
  EXPECT_GT(RenderFrames(5).Rms(0), 0.1);
}

// The same stem twice in a group sums, sample for sample, to twice the stem
// alone: the group decodes both for the same stretch of time.
TEST_F(OggTest, ASyncGroupStartsItsStemsOnTheSameSample) {
  Audio_SetSoundGain(kStreamed, 0.4f, 0);
  auto groupCapture = [&](int stems) {
    const int32_t group = Audio_CreateSyncGroup(true);
    for (int i = 0; i < stems; ++i) EXPECT_EQ(Audio_PlayInSyncGroup(group, kStreamed), i);
    OggAudio_PlaySyncGroup(group);
    EXPECT_TRUE(OggAudio_IsSyncGroupPlaying(group));
    const Capture c = RenderFrames(40);
    OggAudio_DestroySyncGroup(group);
    return c;
  };
  const Capture one = groupCapture(1);
  const Capture two = groupCapture(2);
  ASSERT_EQ(one.Frames(), two.Frames());
  EXPECT_GT(one.Rms(0), 0.05);
  int worst = 0;
  for (size_t f = 0; f < one.Frames(); ++f) worst = std::max(worst, std::abs(two.At(f, 0) - 2 * one.At(f, 0)));
  EXPECT_LE(worst, 2);
}

TEST_F(OggTest, SyncGroupsRefuseUncompressedAndMissingSounds) {
  const int32_t group = Audio_CreateSyncGroup(false);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, kWave), -1);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 77), -1);
  EXPECT_NE(console_.Output().find("Error: cannot play uncompressed sounds in a sync group\n"), std::string::npos);
  EXPECT_NE(console_.Output().find("Error: no sound exists for soundid 77\n"), std::string::npos);
  EXPECT_FALSE(OggAudio_IsSyncGroupPlaying(group));
  OggAudio_PlaySyncGroup(group);  // no sounds: nothing starts
  EXPECT_FALSE(OggAudio_IsSyncGroupPlaying(group));
  EXPECT_EQ(OggAudio_GetSyncGroupTrackPosition(group + 5), -1.0);
}

TEST_F(OggTest, ASyncGroupHoldsAsManySoundsAsAStreamThreadHasChannels) {
  const int32_t group = Audio_CreateSyncGroup(true);
  const int32_t capacity = OggAudio_ChannelsPerThread();
  ASSERT_EQ(capacity, 32);  // 128 sources over 4 threads
  for (int32_t i = 0; i < capacity; ++i) ASSERT_EQ(Audio_PlayInSyncGroup(group, kStreamed), i);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, kStreamed), capacity);
  OggAudio_PlaySyncGroup(group);
  RenderFrames(2);
  OggAudio_PlaySyncGroup(group);  // already playing
  RenderFrames(2);
  EXPECT_NE(console_.Output().find("Too many sounds added to sync group, not adding this one.\n"), std::string::npos)
      << console_.Output();
  EXPECT_NE(console_.Output().find("OggSyncThread already playing, ignoring new play request\n"), std::string::npos);
  EXPECT_GT(OggAudio_GetSyncGroupTrackPosition(group), 0.0);
  OggAudio_StopSyncGroup(group);
  EXPECT_FALSE(OggAudio_IsSyncGroupPlaying(group));
  RenderFrames(2);
  EXPECT_LT(RenderFrames(2).Rms(0), 1e-6);
}

// The sync-group overlay: the chosen group's title line with the slots in
// use, its queued buffers with the play marker in the first, and a line per
// sound added, green while it is heard; a group that is gone leaves only the
// slot count.
TEST_F(OggTest, TheSyncOverlayShowsTheChosenGroupsBuffersAndSounds) {
  struct Drawn {
    char kind;
    float x, y;
    uint32_t colour;
    std::string text;
  };
  static std::vector<Drawn> drawn;
  AudioDebugDrawer d;
  d.text = [](float x, float y, uint32_t, uint32_t colour, const char* text) {
    drawn.push_back({'t', x, y, colour, text});
  };
  d.rectangle = [](float x, float y, float, float, uint32_t colour) { drawn.push_back({'r', x, y, colour, ""}); };
  d.textWidth = [](const char* text) { return 8.0f * float(std::strlen(text)); };
  auto texts = [&] {
    std::vector<std::string> out;
    for (const Drawn& x : drawn) {
      if (x.kind == 't') out.push_back(x.text);
    }
    return out;
  };

  const int32_t other = Audio_CreateSyncGroup(false);
  const int32_t group = Audio_CreateSyncGroup(true);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, kStreamed), 0);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, kStreamed), 1);
  Audio_SetSoundGain(kStreamed, 0.0f, 0);
  OggAudio_SetDebugSyncGroup(group);
  drawn.clear();
  Audio_DrawSyncDebug(d);  // before it plays: its source is still new
  ASSERT_EQ(texts().size(), 4u);
  EXPECT_EQ(texts()[0], "Audio Sync Count 2 Debug 1, 2 channels, 0 fails");
  EXPECT_EQ(texts()[1], "0 buffers queued");
  const std::string fileName = Audio_GetAsset(kStreamed)->fileName;
  const long long length = Set().loop.frames;
  EXPECT_EQ(texts()[2],
            "Channel 0 : " + fileName + " : 0 bytes 1 channels 48000 hz synclen " + std::to_string(INT64_MAX) + " (0)");
  EXPECT_EQ(drawn.back().colour, 0xFF00FFFFu);

  OggAudio_PlaySyncGroup(group);
  RenderFrames(3);
  drawn.clear();
  Audio_DrawSyncDebug(d);
  const std::vector<std::string> lines = texts();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "2 buffers queued");
  const std::string channel = "Channel 1 : " + fileName + " : " + std::to_string(length) +
                              " bytes 1 channels 48000 hz synclen " + std::to_string(length) + " (";
  EXPECT_EQ(lines[3].rfind(channel, 0), 0u) << lines[3];
  EXPECT_EQ(drawn.back().colour, 0xFF0000FFu);  // its gain is 0: not heard
  int boxes = 0, markers = 0;
  for (const Drawn& x : drawn) {
    boxes += x.kind == 'r' && x.colour == 0xFFFFFFFFu;
    markers += x.kind == 'r' && x.colour == 0xFF0000FFu;
  }
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(markers, 1);

  OggAudio_DestroySyncGroup(group);
  drawn.clear();
  Audio_DrawSyncDebug(d);
  EXPECT_EQ(texts(), std::vector<std::string>{"Audio Sync Count 1"});
  OggAudio_DestroySyncGroup(other);
}

}  // namespace
}  // namespace audio_test
