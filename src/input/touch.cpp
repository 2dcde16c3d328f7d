// The per-finger touch histories: every step a held pointer device adds a
// sample; a device that lets go is marked released for one step, then its
// history goes.
#include <algorithm>
#include <cmath>

#include "gesture.h"
#include "platform/screen.h"

namespace {

std::vector<TouchHistory*> g_touches;
int32_t g_nextTouchId = 0;

}  // namespace

void Touch_Dpi(float* x, float* y) {
  if (!Screen_GetDpi(x, y)) *x = *y = 96.0f;
}

float Touch_DistanceInches(float dx, float dy) {
  float dpiX = 96, dpiY = 96;
  Touch_Dpi(&dpiX, &dpiY);
  const float ix = dx / dpiX, iy = dy / dpiY;
  return std::sqrt(ix * ix + iy * iy);
}

void TouchHistory::Add(int64_t time, int32_t x, int32_t y) {
  float dpiX = 96, dpiY = 96;
  Touch_Dpi(&dpiX, &dpiY);
  TouchRecord r;
  r.time = time;
  r.x = x;
  r.y = y;
  r.xInches = float(x) / dpiX;
  r.yInches = float(y) / dpiY;
  if (Count() > 0) {
    const TouchRecord& before = Back(0);
    const double seconds = double(time - before.time) / 1000000.0;
    if (seconds != 0.0) {
      r.vx = float((r.xInches - before.xInches) / seconds);
      r.vy = float((r.yInches - before.yInches) / seconds);
    }
  }
  ring[head] = r;
  head = (head + 1) % TOUCH_RING;
  if (head == tail) tail = (tail + 1) % TOUCH_RING;
}

const std::vector<TouchHistory*>& Touch_List() { return g_touches; }

const TouchHistory* Touch_Find(int32_t touchId) {
  for (const TouchHistory* h : g_touches) {
    if (h->touchId == touchId) return h;
  }
  return nullptr;
}

void Touch_Update(int64_t now) {
  std::vector<TouchHistory*> gone;
  for (TouchHistory* h : g_touches) {
    if (h->released) {
      gone.push_back(h);
    } else if (Gesture_Down(h->device)) {
      int32_t x = 0, y = 0;
      Gesture_RawPosition(h->device, &x, &y);
      h->Add(now, x, y);
    } else {
      h->released = true;
      h->releaseTime = now;
    }
  }
  for (TouchHistory* h : gone) {
    g_touches.erase(std::find(g_touches.begin(), g_touches.end(), h));
    delete h;
  }
  for (int32_t device = 0; device < 10; ++device) {
    if (!Gesture_Down(device)) continue;
    const bool known = std::any_of(g_touches.begin(), g_touches.end(),
                                   [device](const TouchHistory* h) { return h->device == device; });
    if (known) continue;
    auto* h = new TouchHistory;
    h->device = device;
    h->touchId = g_nextTouchId++;
    int32_t x = 0, y = 0;
    Gesture_RawPosition(device, &x, &y);
    h->Add(now, x, y);
    h->start = h->Back(0);
    g_touches.push_back(h);
  }
}

void Touch_Free() {
  for (TouchHistory* h : g_touches) delete h;
  g_touches.clear();
}
