// One-finger recognisers. Every finger that comes down starts undecided and
// becomes a tap (it lifted soon, close by) or a drag (it moved or stayed
// down); taps grow into further taps and a double tap, and a drag released
// fast enough is also a flick. A recogniser that decides makes the next one
// and finishes.
#include <algorithm>
#include <string>

#include "gesture.h"

namespace {

constexpr int32_t kDevices = 10;

class CSingleFingerGesture : public CGesture {
 public:
  CSingleFingerGesture(int32_t kind, int32_t device) : CGesture(kind), device(device) {}
  bool UsesDevice(int32_t d) const override { return d == device; }
  bool UsesTouch(int32_t) const override { return false; }
  int32_t TouchCount() const override { return 1; }

  // While the finger is down: the new position, the step's movement and
  // speed, and the view under the finger once.
  void UpdatePosition(int64_t now) {
    if (!Gesture_Down(device)) return;
    previousX = currentX;
    previousY = currentY;
    Gesture_RawPosition(device, &currentX, &currentY);
    deltaX = currentX - previousX;
    deltaY = currentY - previousY;
    if (now != lastUpdateTime) speed = StepMovement() / (float(now - lastUpdateTime) / 1000000.0f);
    if (view == -1) view = Gesture_ViewAtPoint(currentX, currentY);
  }

  // The map of an event at (x, y) coming from (px, py).
  std::vector<GestureValue> MakeEventMap(int32_t x, int32_t y, int32_t px, int32_t py) const {
    int32_t rx, ry, prx, pry, gx, gy, pgx, pgy, sgx, sgy, srx, sry;
    Gesture_ToRoom(view, x, y, &rx, &ry);
    Gesture_ToRoom(view, px, py, &prx, &pry);
    Gesture_ToGui(x, y, &gx, &gy);
    Gesture_ToGui(px, py, &pgx, &pgy);
    Gesture_ToGui(startX, startY, &sgx, &sgy);
    Gesture_ToRoom(view, startX, startY, &srx, &sry);
    // clang-format off
    return {{"gesture", double(id)},         {"touch", double(device)},        {"posX", double(rx)},
            {"posY", double(ry)},            {"rawposX", double(x)},           {"rawposY", double(y)},
            {"guiposX", double(gx)},         {"guiposY", double(gy)},          {"diffX", double(rx - prx)},
            {"diffY", double(ry - pry)},     {"rawdiffX", double(x - px)},     {"rawdiffY", double(y - py)},
            {"guidiffX", double(gx - pgx)},  {"guidiffY", double(gy - pgy)},   {"rawstartposX", double(startX)},
            {"rawstartposY", double(startY)}, {"guistartposX", double(sgx)},   {"guistartposY", double(sgy)},
            {"viewstartposX", double(srx)},  {"viewstartposY", double(sry)}};
    // clang-format on
  }
  void Queue(int32_t event, int32_t x, int32_t y, int32_t px, int32_t py, std::vector<GestureValue> extra = {}) {
    std::vector<GestureValue> values = MakeEventMap(x, y, px, py);
    values.insert(values.end(), extra.begin(), extra.end());
    Gesture_QueueEvent(event, values, instances);
  }

  float StepMovement() const { return Touch_DistanceInches(float(deltaX), float(deltaY)); }
  bool Down() const { return Gesture_Down(device); }
  void Finish() { state = GESTURE_FINISHED; }

  int32_t device;
  int32_t view = -1;
  int32_t currentX = 0, currentY = 0, previousX = 0, previousY = 0, startX = 0, startY = 0;
  int32_t deltaX = 0, deltaY = 0;
  float speed = 0;
  int32_t tapCount = 0;
};

// A recogniser made by another: the same finger, at the given positions.
template <typename Kind>
Kind* Make(const CSingleFingerGesture& from, int32_t currentX, int32_t currentY, int32_t startX, int32_t startY,
           int64_t now) {
  auto* g = new Kind(from.device);
  g->currentX = g->previousX = currentX;
  g->currentY = g->previousY = currentY;
  g->startX = startX;
  g->startY = startY;
  Gesture_Add(g, now);
  return g;
}

class CGestureDrag : public CSingleFingerGesture {
 public:
  explicit CGestureDrag(int32_t device) : CSingleFingerGesture(GESTURE_DRAG, device) {}
  void Update(int64_t now) override {
    UpdatePosition(now);
    if (state == 0) {
      Gesture_HitTest(EV_DRAG_START, startX, startY, &instances, true);
      for (int32_t subtype : {EV_DRAGGING, EV_DRAG_END, EV_FLICK})
        Gesture_HitTest(subtype, startX, startY, &instances, false);
      Queue(EV_DRAG_START, startX, startY, startX, startY);
      state = 1;
      return;
    }
    if (Down()) {
      if (currentX != previousX || currentY != previousY) Queue(EV_DRAGGING, currentX, currentY, previousX, previousY);
      return;
    }
    // Released: the last step's velocity in whole pixels per second decides
    // whether this was a flick.
    const int64_t elapsed = now - lastUpdateTime;
    float vx = 0, vy = 0;
    if (elapsed != 0) {
      vx = float(int32_t(float(currentX - previousX) / (float(elapsed) / 1000000.0f)));
      vy = float(int32_t(float(currentY - previousY) / (float(elapsed) / 1000000.0f)));
    }
    const bool flick = Touch_DistanceInches(vx, vy) > Gesture_Settings().flickSpeed;
    Queue(EV_DRAG_END, currentX, currentY, previousX, previousY, {{"isflick", flick ? 1.0 : 0.0}});
    if (flick) {
      Gesture_HitTest(EV_FLICK, currentX, currentY, &instances, false);
      Queue(EV_FLICK, currentX, currentY, previousX, previousY);
    }
    Finish();
  }
};

class CGestureTap : public CSingleFingerGesture {
 public:
  explicit CGestureTap(int32_t device, int32_t kind = GESTURE_TAP) : CSingleFingerGesture(kind, device) {}
  void Update(int64_t now) override {
    UpdatePosition(now);
    if (Gesture_Settings().tapCount) {
      UpdateCounting(now);
    } else {
      UpdateSingle(now);
    }
  }

 private:
  void QueueTap() {
    Gesture_HitTest(EV_TAP, currentX, currentY, &instances, true);
    Queue(EV_TAP, currentX, currentY, previousX, previousY, {{"tapcount", double(tapCount)}});
  }
  bool CloseToStart() const {
    return Touch_DistanceInches(float(currentX - startX), float(currentY - startY)) <
           Gesture_Settings().doubleTapDistance;
  }
  void UpdateCounting(int64_t now);
  void UpdateSingle(int64_t now);
};

class CGestureDoubleTap : public CGestureTap {
 public:
  explicit CGestureDoubleTap(int32_t device) : CGestureTap(device, GESTURE_DOUBLE_TAP) {}
  void Update(int64_t now) override {
    UpdatePosition(now);
    const GestureSettings& settings = Gesture_Settings();
    if (!Down()) {
      Gesture_HitTest(EV_DOUBLE_TAP, currentX, currentY, &instances, true);
      Queue(EV_DOUBLE_TAP, currentX, currentY, previousX, previousY);
      Finish();
      return;
    }
    if (StepMovement() <= settings.dragDistance && now - startTime <= settings.dragTime) return;
    // Moved or held: with tap counting the tap recogniser makes the drag.
    if (!settings.tapCount) {
      Make<CGestureDrag>(*this, startX, startY, startX, startY, now);
      Gesture_HitTest(EV_TAP, startX, startY, &instances, true);
      Queue(EV_TAP, startX, startY, startX, startY, {{"tapcount", 1.0}});
    }
    Finish();
  }
};

void CGestureTap::UpdateCounting(int64_t now) {
  const GestureSettings& settings = Gesture_Settings();
  switch (state) {
    case 0:
      tapCount = 1;
      QueueTap();
      startTime = now;
      state = 1;
      return;
    case 1:
      if (now - startTime <= settings.doubleTapTime) {
        if (!Down()) return;
        if (CloseToStart()) {
          startTime = now;
          state = 2;
          if (tapCount == 1) Make<CGestureDoubleTap>(*this, currentX, currentY, currentX, currentY, now);
          return;
        }
      }
      Finish();  // too late, or down too far away
      return;
    default:
      if (Down()) {
        if (StepMovement() > settings.dragDistance || now - startTime > settings.dragTime) {
          Make<CGestureDrag>(*this, startX, startY, startX, startY, now);
          Finish();
        }
        return;
      }
      ++tapCount;
      QueueTap();
      startTime = now;
      state = 1;
  }
}

void CGestureTap::UpdateSingle(int64_t now) {
  const GestureSettings& settings = Gesture_Settings();
  if (now - startTime <= settings.doubleTapTime) {
    if (!Down()) return;
    if (CloseToStart()) {
      Make<CGestureDoubleTap>(*this, currentX, currentY, currentX, currentY, now);
      Finish();
      return;
    }
  }
  tapCount = 1;
  QueueTap();
  Finish();
}

class CGestureUnknown : public CSingleFingerGesture {
 public:
  explicit CGestureUnknown(int32_t device) : CSingleFingerGesture(GESTURE_UNKNOWN, device) {}
  void Update(int64_t now) override {
    UpdatePosition(now);
    const GestureSettings& settings = Gesture_Settings();
    if (!Down()) {
      Make<CGestureTap>(*this, currentX, currentY, startX, startY, now);
      Finish();
    } else if (StepMovement() > settings.dragDistance || now - startTime > settings.dragTime) {
      Make<CGestureDrag>(*this, startX, startY, startX, startY, now);
      Finish();
    }
  }
};

}  // namespace

void Gesture_StartSingle(int64_t now) {
  const std::vector<CGesture*>& gestures = Gesture_List();
  for (int32_t device = 0; device < kDevices; ++device) {
    if (!Gesture_Down(device)) continue;
    if (std::any_of(gestures.begin(), gestures.end(), [device](const CGesture* g) { return g->UsesDevice(device); }))
      continue;
    auto* g = new CGestureUnknown(device);
    Gesture_RawPosition(device, &g->currentX, &g->currentY);
    g->previousX = g->startX = g->currentX;
    g->previousY = g->startY = g->currentY;
    Gesture_Add(g, now);
  }
}
