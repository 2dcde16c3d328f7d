// The mixer overlay: one line per source of the mixer with its buffer, counts,
// gain, label and play position, and a box per queued buffer.
#include <cstdio>
#include <mutex>

#include "audio/audio.h"
#include "mixer_internal.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kTitleOutline = 0xFF00000;
constexpr uint32_t kMarker = 0xFFFF0000;

uint32_t StateColour(ALenum state) {
  switch (state) {
    case AL_PAUSED: return 0xFF00FFFF;
    case AL_STOPPED: return 0xFF0000FF;
    default: return kWhite;
  }
}

}  // namespace

void Audio_DrawDebug(const AudioDebugDrawer& draw) {
  if (draw.text == nullptr || draw.rectangle == nullptr || draw.textWidth == nullptr) return;
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  const float w3 = draw.textWidth("MMM");
  const float w5 = draw.textWidth("MMMMM");
  const float w8 = draw.textWidth("MMMMMMMM");
  const float line = draw.lineHeight;
  std::lock_guard<Mutex> hold(context->lock);  // the mixer waits while the overlay reads
  float y = 100;
  draw.text(10, y, kTitleOutline, kWhite, "Audio Debug!");
  y += line;
  draw.text(10, y, kTitleOutline, kWhite, "Active Sources");
  const float x1 = 10 + w3;
  const float x3 = x1 + 2 * w3;
  const float x5 = x3 + 2 * w3 + w5;
  const float x6 = x5 + 2 * w8;
  const float x7 = x6 + w8;
  char text[64];
  for (const MixerSource* s : context->sources) {
    if (s->state == AL_INITIAL) continue;
    y += line;
    const uint32_t colour = StateColour(s->state);
    const MixerBuffer* current = s->currentBuffer;
    auto column = [&](float x, const char* format, auto value) {
      std::snprintf(text, sizeof text, format, value);
      draw.text(x, y, 0, colour, text);
    };
    column(10, "%d", int(s->name));
    column(x1, "%d", current != nullptr ? int(current->name) : -1);
    column(x1 + w3, "%d", s->processed);
    column(x3, "%d", s->queued);
    column(x3 + w3, "%d", int(s->appliedGain * 65536.0f));
    column(x5, "%-10s", current == nullptr ? "none" : current->label != nullptr ? current->label : "test");
    column(x6, "%08x", s->playPosition);
    float x = x7;
    for (const MixerBuffer* b = s->queueHead; b != nullptr; b = b->queueNext, x += 105) {
      draw.rectangle(x, y, 100, line, colour);
      std::snprintf(text, sizeof text, "%d", int(b->name));
      draw.text(x + 40, y, 0, kMarker, text);
      if (b == current && b->frameCount > 0) {
        draw.rectangle(x + float(s->playPosition) * 100.0f / float(b->frameCount), y, 1, line, kMarker);
      }
    }
  }
}
