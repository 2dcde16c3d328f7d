// The mixer overlay: its title lines, one line per source that has played,
// in the state's colour, and a box per queued buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio_fixture.h"

namespace {

using namespace audio_test;

struct Drawn {
  char kind;  // 't' text, 'r' rectangle
  float x, y;
  uint32_t colour;
  std::string text;
};
std::vector<Drawn> g_drawn;

AudioDebugDrawer Recorder() {
  g_drawn.clear();
  AudioDebugDrawer d;
  d.text = [](float x, float y, uint32_t, uint32_t colour, const char* text) {
    g_drawn.push_back({'t', x, y, colour, text});
  };
  d.rectangle = [](float x, float y, float, float, uint32_t colour) { g_drawn.push_back({'r', x, y, colour, ""}); };
  d.textWidth = [](const char* text) { return 8.0f * float(std::strlen(text)); };
  return d;
}

std::vector<std::string> TextsAt(float y) {
  std::vector<std::string> out;
  for (const Drawn& d : g_drawn) {
    if (d.kind == 't' && d.y == y) out.push_back(d.text);
  }
  return out;
}

TEST_F(MixerTest, TheOverlayListsSourcesThatHavePlayedWithTheirBuffers) {
  ALuint idle = 0;
  alGenSources(1, &idle);  // never played: not listed
  const std::vector<int16_t> samples(1000, 0);
  const ALuint buffer = MakeBuffer(samples);
  const ALuint playing = PlayBuffer(buffer);
  const ALuint paused = PlayBuffer(buffer);
  alSourcePause(paused);
  Render(100);
  const ALuint queued[2] = {MakeBuffer(samples), MakeBuffer(samples)};
  const ALuint stopped = QueueOnNewSource(queued, 2);
  alSourceStop(stopped);
  alBufferLabel(queued[0], "snd_step.wav");

  Audio_DrawDebug(Recorder());
  EXPECT_EQ(TextsAt(100), std::vector<std::string>{"Audio Debug!"});
  EXPECT_EQ(TextsAt(114), std::vector<std::string>{"Active Sources"});
  const std::vector<std::string> first = TextsAt(128);
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ(first[0], std::to_string(playing));
  EXPECT_EQ(first[1], std::to_string(buffer));
  EXPECT_EQ(first[4], "65536");       // gain 1.0
  EXPECT_EQ(first[5], "test      ");  // the default label
  EXPECT_EQ(first[6], "00000064");    // 100 frames in
  EXPECT_EQ(TextsAt(142)[0], std::to_string(paused));
  const std::vector<std::string> third = TextsAt(156);
  EXPECT_EQ(third[0], std::to_string(stopped));
  EXPECT_EQ(third[5], "snd_step.wav");
  EXPECT_EQ(third[7], std::to_string(queued[0]));  // the queue's boxes, one name each
  EXPECT_EQ(third[8], std::to_string(queued[1]));
  EXPECT_TRUE(TextsAt(170).empty());  // the idle source has no line
  for (const Drawn& d : g_drawn) {
    if (d.y == 142) {
      EXPECT_EQ(d.colour, 0xFF00FFFFu);
    }
    if (d.y == 156 && d.kind == 't' && d.x < 100) {
      EXPECT_EQ(d.colour, 0xFF0000FFu);
    }
  }
}

}  // namespace
