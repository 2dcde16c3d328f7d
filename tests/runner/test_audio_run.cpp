// The whole client plays a sound of its container: a unit starts it, the
// frame loop ticks the engine and the capture device hears it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "captured_sound.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

// One instance of `object`, whose events are those the test client's units
// give it (the Create event unless told otherwise), in a room with a tone.
std::string SoundGame(bool newAudio, const std::string& object,
                      const std::string& events = R"([{"type": 0, "subtype": 0, "name": "Create_0"}])") {
  std::string list = events;
  for (size_t at = list.find("\"name\": \""); at != std::string::npos; at = list.find("\"name\": \"", at)) {
    list.replace(at, 9, "\"code\": \"qel_Object_" + object + "_");
  }
  return std::string(R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_audio", "window_width": 320, "window_height": 240},
    "options": {"layout": "new", "new_audio": )") +
         (newAudio ? "true" : "false") + R"(},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": ")" +
         object + R"(", "events": )" + list + R"(}],
    "rooms": [{"name": "rm_first", "speed": 60, "instances": [{"x": 0, "y": 0, "object": ")" +
         object + R"("}]}],
    "sounds": [{"name": "snd_tone", "audio": 0}],
    "audio": [{"sine": {"frequency": 440, "amplitude": 0.8, "seconds": 2.0}}]
  })";
}

std::string SpeakerGame(bool newAudio) { return SoundGame(newAudio, "obj_speaker"); }

TEST(AudioRun, AUnitPlaysTheContainersSoundAndTheCaptureDeviceHearsIt) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string capture = dir / "capture.raw";
  ASSERT_TRUE(BuildGameFile(SpeakerGame(true), game));
  const RunResult run = RunClient("--frames 30 --capture-audio " + Quote(capture) + " -headless -game " + Quote(game));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("voice 400001\n"), std::string::npos) << run.output;

  const std::vector<int16_t> samples = ReadCapturedSamples(capture);
  ASSERT_EQ(samples.size(), 30u * 800 * 2);
  // Half a second of the left channel: the tone's frequency and its power at
  // half gain, centred on two speakers.
  double sum = 0, first = -1, last = -1;
  int crossings = 0;
  const size_t frames = samples.size() / 2;
  for (size_t f = 1; f < frames; ++f) {
    const double a = samples[2 * (f - 1)], b = samples[2 * f];
    sum += b * b;
    if (a < 0 && b >= 0) {
      const double t = double(f - 1) + (-a) / (b - a);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  EXPECT_NEAR((crossings - 1) * 48000.0 / (last - first), 440.0, 0.5);
  EXPECT_NEAR(std::sqrt(sum / double(frames - 1)) / 32768.0, 0.8 / std::sqrt(2.0) * 0.5 * 0.70710677, 0.003);
}

// The engine refuses the play (-1); the builtin then leaves its result as the
// call prepared it.
TEST(AudioRun, NoAudioOpensNoDeviceAndTheBuiltinLeavesItsResult) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string capture = dir / "capture.raw";
  ASSERT_TRUE(BuildGameFile(SpeakerGame(true), game));
  const RunResult run =
      RunClient("--frames 3 --capture-audio " + Quote(capture) + " -headless -noaudio -game " + Quote(game));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("voice undefined\n"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFile(capture).size(), 0u);  // no capture device was opened
}

// The frame ticks the sound engine before its step: the fade a Create event
// starts has moved one tick when the first frame's begin step reads it, and
// one more each frame after.
TEST(AudioRun, TheSoundTicksBeforeEachStep) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SoundGame(true, "obj_fader",
                                      R"([{"type": 0, "subtype": 0, "name": "Create_0"},
                                          {"type": 3, "subtype": 1, "name": "Step_1"}])"),
                            game));
  const RunResult run = RunClient("--frames 3 -headless -game " + Quote(game));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::istringstream lines(run.output);
  std::string gains;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("gain ", 0) == 0) gains += line + "\n";
  EXPECT_EQ(gains, "gain 0.75\ngain 0.5\ngain 0.25\n") << run.output;
}

}  // namespace
