// The audio engine: plays, the voice pool and stealing, fades, soft stops,
// sound control, emitters, the listener and falloff, through the builtins.
#include <gtest/gtest.h>

#include "core/builtins.h"
#include "ds/ds.h"
#include "audio/mixer_internal.h"
#include "engine_fixture.h"
#include "support/builtin_call.h"

namespace {

using namespace audio_test;

double Call(const char* name, const std::vector<double>& args = {}) { return CallBuiltinReal(name, args); }

ALuint SourceOf(int32_t voiceId) {
  const CAudioVoice* v = Audio_FindVoice(voiceId);
  return v != nullptr ? Audio_VoiceSource(*v) : 0;
}

float SourceFloat(int32_t voiceId, ALenum parameter) {
  float value = -1;
  alGetSourcef(SourceOf(voiceId), parameter, &value);
  return value;
}

TEST_F(EngineTest, ASineFromTheContainerPlaysAtTheGainGiven) {
  const double id = Call("audio_play_sound", {kSine, 1, 1});
  EXPECT_EQ(id, kVoiceIdBase + 1);
  Call("audio_sound_gain", {id, 0.5, 0});
  EXPECT_EQ(Call("audio_sound_get_gain", {id}), 0.5);
  const Capture c = Render(9600);
  EXPECT_NEAR(c.Frequency(0), 440.0, 0.2);
  EXPECT_NEAR(c.Rms(0), 0.8 / std::sqrt(2.0) * 0.5 * 0.70710677, 0.002);
  EXPECT_EQ(Call("audio_is_playing", {id}), 1);
  EXPECT_EQ(Call("audio_is_playing", {kSine}), 1);
}

TEST_F(EngineTest, TheVoicePoolHoldsOneHundredAndTwentyEightAndStealsTheLowestPriority) {
  for (int i = 1; i <= 128; ++i) ASSERT_EQ(Call("audio_play_sound", {kDc, 1, 1}), kVoiceIdBase + i);
  EXPECT_EQ(Call("audio_play_sound", {kDc, 1, 1}), -1);  // nothing of lower priority
  // Priority 5 takes the first voice of the list.
  EXPECT_EQ(Call("audio_play_sound", {kSine, 5, 1}), kVoiceIdBase + 129);
  EXPECT_EQ(Call("audio_exists", {kVoiceIdBase + 1}), 0);
  EXPECT_EQ(Audio_Engine().voices[0].voiceId, kVoiceIdBase + 129);
  EXPECT_EQ(Call("audio_play_sound", {kDc, 1, 1}), -1);
  // Once one has ended, the next play takes its voice with the next id.
  Call("audio_stop_sound", {kVoiceIdBase + 2});
  EXPECT_EQ(Call("audio_play_sound", {kDc, 1, 1}), kVoiceIdBase + 130);  // the soft-stopped voice is stolen first
  Call("audio_stop_sound", {kVoiceIdBase + 3});
  Sound_Tick();
  Sound_Tick();
  EXPECT_EQ(Call("audio_play_sound", {kDc, 0, 1}), kVoiceIdBase + 131);
}

TEST_F(EngineTest, AOneSecondFadeAtSixtyFramesLastsSixtyTwoFrames) {
  const double id = Call("audio_play_sound", {kDc, 1, 1});
  Call("audio_sound_gain", {id, 0, 1000});
  EXPECT_EQ(Audio_FindVoice(int32_t(id))->gainFadeFrames, 62);
  for (int frame = 1; frame <= 61; ++frame) Sound_Tick();
  EXPECT_GT(Call("audio_sound_get_gain", {id}), 0.0);
  Sound_Tick();
  EXPECT_NEAR(Call("audio_sound_get_gain", {id}), 0.0, 1e-5);  // 62 float steps of -1/62
  EXPECT_EQ(Audio_FindVoice(int32_t(id))->gainFadeFrames, 0);
  // One millisecond is one frame; a fade towards 2 stops at 1.
  Call("audio_sound_gain", {id, 2, 1});
  EXPECT_EQ(Audio_FindVoice(int32_t(id))->gainFadeFrames, 1);
  Sound_Tick();
  EXPECT_EQ(Call("audio_sound_get_gain", {id}), 1.0);
  // Without a fade the gain is not clamped and reaches the source at once.
  Call("audio_sound_gain", {id, 2, 0});
  EXPECT_EQ(SourceFloat(int32_t(id), AL_GAIN), 1.0f);  // applied at the next mix
  Render(16);
  EXPECT_EQ(SourceFloat(int32_t(id), AL_GAIN), 2.0f);
}

TEST_F(EngineTest, ASoftStopIsSilentAtOnceAndStopsTheSourceTwoTicksLater) {
  const int32_t id = int32_t(Call("audio_play_sound", {kDc, 1, 0}));
  const CAudioVoice& voice = Audio_Engine().voices[0];
  const ALuint source = Audio_VoiceSource(voice);
  Call("audio_stop_sound", {double(id)});
  EXPECT_EQ(Audio_FindVoice(id), nullptr);
  EXPECT_EQ(Call("audio_is_playing", {double(id)}), 0);
  Render(16);
  float gain = -1;
  alGetSourcef(source, AL_GAIN, &gain);
  EXPECT_EQ(gain, 0.0f);
  Sound_Tick();
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
  Sound_Tick();
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_STOPPED);
  EXPECT_FALSE(voice.active);
}

TEST_F(EngineTest, PauseResumeLengthPitchAndNames) {
  const double id = Call("audio_play_sound", {kSine, 1, 0});
  Call("audio_pause_sound", {kSine});
  EXPECT_EQ(Call("audio_is_paused", {id}), 1);
  EXPECT_EQ(Call("audio_is_playing", {id}), 1);  // a paused voice counts as playing
  Call("audio_resume_all");
  EXPECT_EQ(Call("audio_is_paused", {id}), 0);
  EXPECT_NEAR(Call("audio_sound_length", {kSine}), 1.0, 1e-6);
  EXPECT_NEAR(Call("audio_sound_length", {id}), 1.0, 1e-6);
  Call("audio_sound_pitch", {kSine, 0});
  EXPECT_FLOAT_EQ(float(Call("audio_sound_get_pitch", {kSine})), 0.0039f);
  Call("audio_sound_pitch", {kSine, 1000});
  EXPECT_EQ(Call("audio_sound_get_pitch", {kSine}), 256);
  EXPECT_EQ(SourceFloat(int32_t(id), AL_PITCH), 256);
  Call("audio_sound_set_track_position", {kSine, 0.25});
  EXPECT_NEAR(Call("audio_sound_get_track_position", {kSine}), 0.25, 1e-6);
  Call("audio_sound_set_track_position", {kSine, 1.0});  // at the end: no change
  EXPECT_NEAR(Call("audio_sound_get_track_position", {kSine}), 0.25, 1e-6);

  EXPECT_EQ(CallBuiltin("audio_get_name", {id}).Text(), "snd_sine");
  EXPECT_EQ(CallBuiltin("audio_get_name", {4}).Text(), "<undefined>");
  EXPECT_EQ(Audio_FindSoundByName("snd_sine"), 3);  // the later of two
  EXPECT_EQ(Call("audio_get_type", {id}), -1);
  EXPECT_EQ(Call("audio_get_type", {kSine}), 0);
  EXPECT_EQ(Call("audio_exists", {kDc}), 1);
  EXPECT_EQ(Call("audio_exists", {2}), 0);
  EXPECT_EQ(Call("audio_exists", {100000}), 0);
  EXPECT_EQ(Call("audio_exists", {250000}), 1);
  EXPECT_EQ(Call("audio_system"), 1);
}

TEST_F(EngineTest, PlayingAnEmptySlotLogsAndGivesZero) {
  ConsoleCapture log;
  EXPECT_EQ(Call("audio_play_sound", {2, 1, 0}), 0);
  EXPECT_NE(log.Output().find("Error: no sound exists for soundid 2\n"), std::string::npos);
}

TEST_F(EngineTest, TheChannelCountRoundsAsTheRunnerDoes) {
  for (auto [asked, sources] : {std::pair{1, 4}, {2, 4}, {5, 6}, {8, 8}}) {
    Call("audio_channel_num", {double(asked)});
    EXPECT_EQ(Audio_Engine().sources.size(), size_t(sources)) << asked;
    EXPECT_EQ(Audio_Engine().voiceLimit, sources);
  }
  for (int i = 0; i < 8; ++i) EXPECT_GT(Call("audio_play_sound", {kDc, 1, 1}), 0);
  EXPECT_EQ(Call("audio_play_sound", {kDc, 1, 1}), -1);
}

// ---------------------------------------------------------------------------
// Emitters, the listener and falloff

TEST_F(EngineTest, EmittersAreReusedAndGrowByEight) {
  EXPECT_EQ(Call("audio_emitter_create"), 0);
  EXPECT_EQ(Call("audio_emitter_create"), 1);
  Call("audio_emitter_gain", {0, 0.25});
  Call("audio_emitter_gain", {0, -1});
  EXPECT_EQ(Call("audio_emitter_get_gain", {0}), 0.25);
  Call("audio_emitter_free", {0});
  EXPECT_EQ(Call("audio_emitter_exists", {0}), 0);
  ConsoleCapture log;
  EXPECT_EQ(Call("audio_play_sound_on", {0, kDc, 0, 1}), -1);
  EXPECT_NE(log.Output().find("Audio_PlaySound Attempting to play sound on inactive emitter 0\n"), std::string::npos);
  EXPECT_EQ(Call("audio_emitter_create"), 0);
  EXPECT_EQ(Call("audio_emitter_get_gain", {0}), 1);
  EXPECT_EQ(Call("audio_emitter_get_pitch", {0}), 1);
  EXPECT_EQ(Audio_GetEmitter(0)->referenceDistance, 100);
  EXPECT_EQ(Audio_GetEmitter(0)->maxDistance, 100000);
  for (int i = 2; i < 8; ++i) EXPECT_EQ(Call("audio_emitter_create"), i);
  EXPECT_EQ(Call("audio_emitter_create"), 8);
  EXPECT_EQ(Audio_Engine().emitters.size(), 16u);
  EXPECT_EQ(Call("audio_emitter_get_pitch", {99}), 1);
  EXPECT_EQ(Call("audio_emitter_get_listener_mask", {99}), 1);
}

TEST_F(EngineTest, AnEmittersPitchAndPositionReachItsVoices) {
  const double e = Call("audio_emitter_create");
  Call("audio_sound_pitch", {kDc, 0.5});
  const double id = Call("audio_play_sound_on", {e, kDc, 1, 1});
  ASSERT_GT(id, kVoiceIdBase);
  Call("audio_emitter_pitch", {e, 2});
  EXPECT_EQ(SourceFloat(int32_t(id), AL_PITCH), 1.0f);
  Call("audio_emitter_position", {e, 3, 4, 5});
  Sound_Tick();
  const MixerSource* source = Mixer_FindSource(alcGetCurrentContext(), SourceOf(int32_t(id)));
  EXPECT_EQ(source->position[0], 3);
  EXPECT_EQ(source->position[2], 5);
  Call("audio_emitter_free", {e});  // its voices stop softly
  EXPECT_EQ(Call("audio_is_playing", {id}), 0);
}

// Sounds at chosen distances straight ahead of the listener: each falloff
// model attenuates by its formula.
TEST_F(EngineTest, FalloffModelsGiveTheirFormulasGains) {
  const double ref = 100, max = 1000, roll = 1.5;
  struct Case {
    int model;
    double distance;
    double gain;
  } cases[] = {
      {0, 500, 1.0},
      {1, 400, ref / (ref + roll * (400 - ref))},
      {1, 2000, ref / (ref + roll * (2000 - ref))},
      {2, 2000, ref / (ref + roll * (max - ref))},
      {2, 50, 1.0},
      {3, 400, 1 - roll * (400 - ref) / (max - ref)},
      {4, 150, 1 - roll * (150 - ref) / (max - ref)},
      {5, 400, std::pow(400 / ref, -roll)},
      {6, 2000, std::pow(max / ref, -roll)},
  };
  for (const Case& k : cases) {
    Call("audio_falloff_set_model", {double(k.model)});
    const double id = Call("audio_play_sound_at", {kDc, 0, 0, k.distance, ref, max, roll, 1, 1});
    const Capture c = Render(64);
    // Straight ahead both speakers take 0.7071 of the attenuated sample (0.5).
    for (int channel : {0, 1}) {
      EXPECT_NEAR(c.At(32, channel) / 32768.0, 0.5 * 0.70710677 * k.gain, 3e-4)
          << "model " << k.model << " at " << k.distance;
    }
    Call("audio_stop_sound", {id});
    Sound_Tick();
    Sound_Tick();
  }
}

TEST_F(EngineTest, WithoutAFalloffModelDistanceDoesNotAttenuate) {
  Call("audio_play_sound_at", {kDc, 0, 0, 1000, 1, 100000, 1, 1, 1});
  const Capture c = Render(64);
  EXPECT_NEAR(c.At(32, 0) / 32768.0, 0.5 * 0.70710677, 3e-4);
  ConsoleCapture log;
  Call("audio_falloff_set_model", {9});
  Call("audio_play_sound_at", {kDc, 0, 0, 10, 1, 100, 1, 0, 1});
  EXPECT_NE(log.Output().find("Attempting to set audio falloff to unknown model\n"), std::string::npos);
  EXPECT_NE(log.Output().find("Audio falloff is an unknown model\n"), std::string::npos);
}

TEST_F(EngineTest, TheListenerAndItsMasks) {
  Call("audio_listener_position", {1, 2, 3});
  const int32_t map = int32_t(Call("audio_listener_get_data", {0}));
  ASSERT_GE(map, 0);
  RValue key = RValue_MakeUndefined();
  RValue_CreateString(&key, "y");
  EXPECT_EQ(Call("audio_listener_get_data", {1}), -1);
  DS_MapDestroy(map);
  RValue_Destruct(&key);
  const int32_t info = int32_t(Call("audio_get_listener_info", {0}));
  EXPECT_GE(info, 0);
  DS_MapDestroy(info);
  Call("audio_master_gain", {0.5});
  EXPECT_EQ(Call("audio_get_master_gain", {0}), 0.5);
  EXPECT_EQ(Call("audio_get_listener_count"), 1);
  // A voice whose mask misses the device is not heard.
  const double id = Call("audio_play_sound", {kDc, 1, 1});
  Call("audio_sound_set_listener_mask", {id, 2});
  EXPECT_EQ(Call("audio_sound_get_listener_mask", {id}), 2);
  EXPECT_EQ(Render(16).At(8, 0), 0);
  Call("audio_sound_set_listener_mask", {kDc, 1});  // a sound index is not a voice: nothing
  EXPECT_EQ(Call("audio_sound_get_listener_mask", {id}), 2);
}

class SilentEngineTest : public EngineTest {
  bool NoAudio() const override { return true; }
};

TEST_F(SilentEngineTest, NoAudioPlaysNothingAndLeavesResultsAlone) {
  EXPECT_EQ(Audio_PlaySound(kDc, 1, false), -1);
  EXPECT_TRUE(std::isnan(Call("audio_play_sound", {kDc, 1, 0})));
  EXPECT_TRUE(std::isnan(Call("audio_exists", {kDc})));
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

}  // namespace
