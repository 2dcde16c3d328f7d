// The mixer layer's operations and the mixer's output on the capture device.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/mixer_internal.h"
#include "audio_fixture.h"

namespace {

using namespace audio_test;

constexpr double kCentre = 0.70710677;  // a centred source on two speakers

TEST_F(MixerTest, ASineAtHalfGainKeepsItsFrequencyAndScalesItsPower) {
  const std::vector<int16_t> tone = Sine(440, 0.8, 48000);
  PlayBuffer(MakeBuffer(tone), 0.5f);
  const Capture c = Render(9600);
  for (int channel : {0, 1}) {
    EXPECT_NEAR(c.Frequency(channel), 440.0, 0.2);
    // RMS of a sine is its amplitude over the square root of two.
    EXPECT_NEAR(c.Rms(channel), 0.8 / std::sqrt(2.0) * 0.5 * kCentre, 0.002);
  }
}

TEST_F(MixerTest, TwoSourcesSumAndASumAboveOneClipsAtTheSixteenBitLimits) {
  const std::vector<int16_t> high(4800, 30000);
  const std::vector<int16_t> low(4800, -30000);
  const ALuint highBuffer = MakeBuffer(high);
  const ALuint lowBuffer = MakeBuffer(low);
  // Unpanned: each source puts its whole gain on both channels.
  auto unpanned = [](ALuint buffer, float gain) {
    ALuint s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, ALint(buffer));
    alSourcei(s, AL_SOURCE_UNPANNED, 1);
    alSourcef(s, AL_GAIN, gain);
    alSourcePlay(s);
    return s;
  };
  const ALuint a = unpanned(highBuffer, 0.5f);
  const ALuint b = unpanned(highBuffer, 0.25f);
  Capture c = Render(100);
  EXPECT_NEAR(c.At(10, 0), 30000 * 0.75, 2);
  alSourcef(a, AL_GAIN, 1.0f);
  alSourcef(b, AL_GAIN, 1.0f);
  Render(100);  // the new gains ramp in over one period
  c = Render(100);
  EXPECT_EQ(c.At(10, 0), 32767);
  EXPECT_EQ(c.At(10, 1), 32767);
  alSourceStop(a);
  alSourceStop(b);
  unpanned(lowBuffer, 1.0f);
  unpanned(lowBuffer, 1.0f);
  c = Render(100);
  EXPECT_EQ(c.At(10, 0), -32768);
}

// Sources placed around the listener: the power goes where the pan law says.
TEST_F(MixerTest, PanningPutsThePowerWhereThePanLawSays) {
  const std::vector<int16_t> dc(4800, 16384);  // 0.5
  const ALuint buffer = MakeBuffer(dc);
  struct Case {
    float x, z;
    double left, right;  // gains before the sample value
  } cases[] = {
      {0, 0, kCentre, kCentre},                                         // at the listener
      {10, 0, 0.0, 0.1},                                                // right, 10 units: attenuation 0.1
      {-10, 0, 0.1, 0.0},                                               // left
      {0.5f, 0, 0.5 / std::sqrt(2.0), 1 * 0.5 + 0.5 / std::sqrt(2.0)},  // inside the reference distance
      {0, -10, 0.1 * kCentre, 0.1 * kCentre},                           // straight ahead
  };
  for (const Case& k : cases) {
    ALuint s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, ALint(buffer));
    alSourcei(s, AL_LOOPING, 1);
    alSource3f(s, AL_POSITION, k.x, 0, k.z);
    // The default listener looks down -z with +y up: +x is to its right.
    alSourcePlay(s);
    const Capture c = Render(64);
    EXPECT_NEAR(c.At(32, 0) / 32768.0, 0.5 * k.left, 2e-4) << k.x << "," << k.z;
    EXPECT_NEAR(c.At(32, 1) / 32768.0, 0.5 * k.right, 2e-4) << k.x << "," << k.z;
    alSourceStop(s);
  }
}

TEST_F(MixerTest, JustStartedGainsApplyAtOnceAndLaterChangesRampOverAPeriod) {
  const std::vector<int16_t> dc(48000, 16384);
  const ALuint s = PlayBuffer(MakeBuffer(dc), 1.0f);
  alSourcei(s, AL_SOURCE_UNPANNED, 1);
  Capture c = Render(1600);
  EXPECT_NEAR(c.At(0, 0), 16384, 1);
  alSourcef(s, AL_GAIN, 0.0f);
  float applied = -1;
  alGetSourcef(s, AL_GAIN, &applied);
  EXPECT_EQ(applied, 1.0f);  // the applied gain changes with the next mix
  c = Render(1600);
  EXPECT_NEAR(c.At(0, 0), 16384, 1);
  EXPECT_NEAR(c.At(800, 0), 8192, 20);
  EXPECT_LT(std::abs(c.At(1599, 0)), 30);
}

TEST_F(MixerTest, AHalfRateBufferAdvancesHalfAFramePerOutputFrame) {
  const std::vector<int16_t> samples(24000, 0);
  const ALuint s = PlayBuffer(MakeBuffer(samples, AL_FORMAT_MONO16, 24000));
  ALCcontext* context = alcGetCurrentContext();
  MixerSource* source = Mixer_FindSource(context, s);
  EXPECT_EQ(Mixer_Step(source->currentBuffer, 1.0f, context->device), 8192u);
  Render(3);
  EXPECT_EQ(source->playPosition, 1u);
  EXPECT_EQ(source->fraction, 8192u);
}

TEST_F(MixerTest, QueuedBuffersPlayInTurnAndTheLastOneStopsTheSource) {
  const std::vector<int16_t> a(100, 1000), b(100, 2000);
  ALuint buffers[2] = {MakeBuffer(a), MakeBuffer(b)};
  const ALuint s = QueueOnNewSource(buffers, 2);
  alSourcePlay(s);
  Render(150);
  ALint processed = 0, state = 0, hasBuffer = 0;
  alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
  EXPECT_EQ(processed, 1);
  Render(100);
  alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  alGetSourcei(s, AL_BUFFER, &hasBuffer);
  EXPECT_EQ(processed, 2);
  EXPECT_EQ(state, AL_STOPPED);
  EXPECT_EQ(hasBuffer, 0);
  ALuint out[2] = {};
  alSourceUnqueueBuffers(s, 2, out);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(out[0], buffers[0]);
  EXPECT_EQ(out[1], buffers[1]);
}

TEST_F(MixerTest, ALoopingSourceWithAQueueRepeatsItsCurrentBuffer) {
  const std::vector<int16_t> a(100, 1000), b(100, 2000);
  ALuint buffers[2] = {MakeBuffer(a), MakeBuffer(b)};
  const ALuint s = QueueOnNewSource(buffers, 2);
  alSourcei(s, AL_LOOPING, 1);
  alSourcei(s, AL_SOURCE_UNPANNED, 1);
  alSourcePlay(s);
  const Capture c = Render(450);
  EXPECT_NEAR(c.At(440, 0), 1000 / 32768.0 * 32768, 1);
  ALint processed = -1;
  alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
  EXPECT_EQ(processed, 0);
}

TEST_F(MixerTest, ASourceWithoutAResamplerIsLoggedEveryPeriodAndStaysSilent) {
  std::vector<double> samples(64, 0.5);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO_DOUBLE_EXT, samples.data(), 64 * 8, 48000);
  PlayBuffer(buffer);
  const Capture c = Render(16);
  EXPECT_EQ(c.At(8, 0), 0);
  ConsoleCapture log;
  Mixer_FlushThreadLog();
  EXPECT_NE(log.Output().find("(1): no mixing function for 1 source channels 8 source bytes\n"), std::string::npos)
      << log.Output();
}

// ---------------------------------------------------------------------------
// The interface's checks

TEST_F(MixerTest, SourcePropertiesAreCheckedAndKept) {
  ALuint s = 0;
  alGenSources(1, &s);
  float pitch = 0;
  alSourcef(s, AL_PITCH, 0.0f);
  alGetSourcef(s, AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(pitch, 0.001f);
  alSourcef(s, AL_PITCH, -1.0f);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  alGetSourcef(s, AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(pitch, 0.001f);

  const std::vector<int16_t> samples(10, 0);
  const ALuint buffer = MakeBuffer(samples);
  alSourcei(s, AL_BUFFER, ALint(buffer));
  alSourcePlay(s);
  alSourcei(s, AL_BUFFER, 0);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, ALint(buffer));
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  ALint value = -1;
  alGetSourcei(s, AL_BUFFER, &value);
  EXPECT_EQ(value, 1);  // a flag, never the name
  alSource3f(s, AL_GAIN, 0, 0, 0);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  alGetSourcei(9999, AL_SOURCE_STATE, &value);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  ALuint none[1] = {};
  alSourceUnqueueBuffers(s, 1, none);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);

  // Deleted and generated again: the same record, name and properties.
  alSourcef(s, AL_ROLLOFF_FACTOR, 3.0f);
  alDeleteSources(1, &s);
  ALuint again = 0;
  alGenSources(1, &again);
  EXPECT_EQ(again, s);
  float rolloff = 0;
  alGetSourcef(again, AL_ROLLOFF_FACTOR, &rolloff);
  EXPECT_EQ(rolloff, 3.0f);
}

TEST_F(MixerTest, BufferDataIsChecked) {
  ALuint b = 0;
  alGenBuffers(1, &b);
  const int16_t data[4] = {};
  alBufferData(b, AL_FORMAT_STEREO16, data, 6, 48000);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alBufferData(b, AL_FORMAT_QUAD16, data, 0, 48000);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  alBufferData(b, AL_FORMAT_QUAD16, data, 8, 48000);
  EXPECT_EQ(alGetError(), AL_INVALID_ENUM);
  alBufferData(b + 100, AL_FORMAT_MONO16, data, 8, 48000);
  EXPECT_EQ(alGetError(), AL_INVALID_NAME);
  alBufferData(b, AL_FORMAT_MONO8, data, 8, 22050);
  ALint bits = 0, frequency = 0;
  alGetBufferi(b, AL_BITS, &bits);
  alGetBufferi(b, AL_FREQUENCY, &frequency);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(frequency, 22050);
  EXPECT_EQ(alIsBuffer(b), 1);
  EXPECT_EQ(alIsBuffer(0), 0);
}

// A source's state, whether it has a current buffer, and its queue's length.
struct Holding {
  ALint state = 0, buffer = -1, queued = -1;
  bool operator==(const Holding&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Holding& h) {
  return out << "state " << h.state << ", buffer " << h.buffer << ", queued " << h.queued;
}
Holding HoldingOf(ALuint source) {
  Holding h;
  alGetSourcei(source, AL_SOURCE_STATE, &h.state);
  alGetSourcei(source, AL_BUFFER, &h.buffer);
  alGetSourcei(source, AL_BUFFERS_QUEUED, &h.queued);
  return h;
}

// A deleted source lets go of its buffers: the buffer may then be freed, and
// the record, generated again, never reads it.
TEST_F(MixerTest, ADeletedSourceLetsGoOfItsBuffers) {
  const std::vector<int16_t> high(4800, 16384), low(4800, -16384);
  const ALuint first = MakeBuffer(high);
  const ALuint s = PlayBuffer(first);
  Render(100);
  alDeleteSources(1, &s);
  alDeleteBuffers(1, &first);
  ALuint again = 0;
  alGenSources(1, &again);
  ASSERT_EQ(again, s);  // the same record
  Capture c = Render(100);
  EXPECT_EQ(c.At(50, 0), 0);
  EXPECT_EQ(HoldingOf(again), (Holding{AL_INITIAL, 0, 0}));
  // It plays a new buffer as a new source would.
  const ALuint second = MakeBuffer(low);
  alSourcei(again, AL_BUFFER, ALint(second));
  alSourcei(again, AL_SOURCE_UNPANNED, 1);
  alSourcePlay(again);
  c = Render(100);
  EXPECT_NEAR(c.At(50, 0), -16384, 2);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// A buffer deleted while a source still plays it, or has it queued: the
// source stops and holds none of its buffers any more.
TEST_F(MixerTest, DeletingABufferASourceHoldsStopsThatSource) {
  const std::vector<int16_t> tone(4800, 8000);
  const ALuint playing = MakeBuffer(tone);
  const ALuint s = PlayBuffer(playing);
  const ALuint queuedBuffers[2] = {MakeBuffer(tone), MakeBuffer(tone)};
  const ALuint q = QueueOnNewSource(queuedBuffers, 2);
  alSourcePlay(q);
  Render(100);
  alDeleteBuffers(1, &playing);
  alDeleteBuffers(1, &queuedBuffers[1]);  // the second of the queue, not yet played
  const Capture c = Render(100);
  EXPECT_EQ(c.At(50, 0), 0);
  for (ALuint source : {s, q}) EXPECT_EQ(HoldingOf(source), (Holding{AL_STOPPED, 0, 0})) << source;
  // The buffer it let go of can be queued again elsewhere.
  const ALuint r = QueueOnNewSource(&queuedBuffers[0], 1);
  alSourcePlay(r);
  EXPECT_NE(Render(100).At(50, 0), 0);
}

// A buffer waits on one queue at a time (queued twice, its links would close
// the queue into a ring the mixer walks for ever); a looping source on a
// buffer without frames mixes nothing and lets the period end.
TEST_F(MixerTest, ABufferWaitsOnOneQueueAndAnEmptyLoopEndsThePeriod) {
  const std::vector<int16_t> tone(480, 8000);
  const ALuint buffer = MakeBuffer(tone);
  const ALuint q = QueueOnNewSource(&buffer, 1);
  alSourceQueueBuffers(q, 1, &buffer);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  const ALuint other = QueueOnNewSource(&buffer, 1);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  ALint queued = -1;
  alGetSourcei(q, AL_BUFFERS_QUEUED, &queued);
  EXPECT_EQ(queued, 1);
  alGetSourcei(other, AL_BUFFERS_QUEUED, &queued);
  EXPECT_EQ(queued, 0);
  // Played to its end and unqueued, it may be queued again.
  alSourcePlay(q);
  Render(1000);
  ALuint taken = 0;
  alSourceUnqueueBuffers(q, 1, &taken);
  EXPECT_EQ(taken, buffer);
  alSourceQueueBuffers(other, 1, &buffer);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);

  ALuint empty = 0;
  alGenBuffers(1, &empty);
  const ALuint s = PlayBuffer(empty, 1.0f, true);
  EXPECT_EQ(Render(100).At(50, 0), 0);
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
}

// A queue whose buffers differ in layout: each is read as its own layout, so
// a stereo read never runs past the end of the mono buffer after it.
TEST_F(MixerTest, AQueueOfBuffersOfTwoLayoutsIsReadWithinEach) {
  const std::vector<int16_t> stereo(2 * 10, 4000), mono(100, 4000);
  const ALuint buffers[2] = {MakeBuffer(stereo, AL_FORMAT_STEREO16), MakeBuffer(mono)};
  const ALuint s = QueueOnNewSource(buffers, 2);
  alSourcePlay(s);
  Render(150);  // both buffers, to the mono one's last frame, in one period
  Render(150);
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_STOPPED);
}

// Rates and pitch that the resampling step could not hold are refused or
// clamped where they are set, and the step itself never leaves 32 bits.
TEST_F(MixerTest, RatesAndPitchStayWithinWhatTheMixerCanStep) {
  ALuint b = 0;
  alGenBuffers(1, &b);
  const std::vector<int16_t> samples(4800, 1000);
  for (int32_t rate : {0x7FFFFFFF, int32_t(kMixerMaxFrequency) + 1, 0, -48000}) {
    alBufferData(b, AL_FORMAT_MONO16, samples.data(), int32_t(samples.size() * 2), rate);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << rate;
  }
  alBufferData(b, AL_FORMAT_MONO16, samples.data(), int32_t(samples.size() * 2), int32_t(kMixerMaxFrequency));
  EXPECT_EQ(alGetError(), AL_NO_ERROR);

  const ALuint s = PlayBuffer(b, 1.0f, false);
  alSourcef(s, AL_PITCH, 1000.0f);
  float pitch = 0;
  alGetSourcef(s, AL_PITCH, &pitch);
  EXPECT_EQ(pitch, kMixerMaxPitch);
  // 384000 / 48000 x 256 = 2048 frames of the buffer per output frame: the
  // 4800 frames end within the third.
  Render(100);
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_STOPPED);

  MixerBuffer fastest;
  fastest.frequency = int32_t(kMixerMaxFrequency);
  ALCdevice_struct* device = OutputDevice_CreateNull(true);
  device->frequency = 8000;
  EXPECT_EQ(Mixer_Step(&fastest, kMixerMaxPitch, device), 384000u / 8000u * 256u * 16384u);
  // Whatever reaches it, the step saturates instead of wrapping.
  fastest.frequency = 0x7FFFFFFF;
  EXPECT_EQ(Mixer_Step(&fastest, kMixerMaxPitch, device), 1u << 31);
  delete device;
}

TEST_F(MixerTest, TheDeviceNameAndPausedResume) {
  EXPECT_STREQ(alcGetString(alcGetContextsDevice(alcGetCurrentContext()), ALC_DEVICE_SPECIFIER), "ZROpenAL Device");
  EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
  const std::vector<int16_t> samples(1000, 0);
  const ALuint s = PlayBuffer(MakeBuffer(samples));
  Render(100);
  alSourcePause(s);
  alSourcePlay(s);
  ALint offset = 0;
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 100);  // resumed where it paused
  alSourceStop(s);
  alSourcePlay(s);
  alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
  EXPECT_EQ(offset, 0);
}

}  // namespace
