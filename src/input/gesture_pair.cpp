// Two-finger recognisers: a pinch (the fingers move towards or away from
// each other) and a rotation (the line between them turns). Detection looks
// at every pair of fingers down at the end of each step; a pair may pinch and
// rotate at once.
#include <algorithm>
#include <cmath>
#include <string>

#include "gesture.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 57.2957763671875f;

// A touch that is down: its history exists and has not been released.
const TouchHistory* Active(int32_t touchId) {
  const TouchHistory* h = Touch_Find(touchId);
  return h != nullptr && !h->released && h->Count() > 0 ? h : nullptr;
}

// The angle of the vector from a to b in [0, 2pi), measured from +y; false
// for a zero vector.
bool AngleOf(float ax, float ay, float bx, float by, float* angle) {
  const float dx = bx - ax, dy = by - ay;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0f) return false;
  float a = std::acos(std::clamp(dy / length, -1.0f, 1.0f));
  if (dx / length < 0.0f) a = 2.0f * kPi - a;
  *angle = a;
  return true;
}

// The turn from one angle to the next, the short way round.
float Turn(float from, float to) {
  float step = to - from;
  if (step > kPi) step -= 2.0f * kPi;
  if (step < -kPi) step += 2.0f * kPi;
  return step;
}

class CTwoFingerGesture : public CGesture {
 public:
  CTwoFingerGesture(int32_t kind, int32_t touch1, int32_t touch2) : CGesture(kind), touch1(touch1), touch2(touch2) {
    for (int32_t i = 0; i < 2; ++i) {
      const TouchHistory* h = Touch_Find(i == 0 ? touch1 : touch2);
      if (h == nullptr || h->Count() == 0) continue;
      device[i] = h->device;
      (i == 0 ? p1 : p2) = h->Back(0);
    }
  }
  bool UsesTouch(int32_t id) const override { return id == touch1 || id == touch2; }
  bool UsesDevice(int32_t d) const override { return d == device[0] || d == device[1]; }
  int32_t TouchCount() const override { return 2; }

 protected:
  // The latest samples; false when either finger has lifted.
  bool Fingers() {
    const TouchHistory* a = Active(touch1);
    const TouchHistory* b = Active(touch2);
    if (a == nullptr || b == nullptr) return false;
    p1 = a->Back(0);
    p2 = b->Back(0);
    moved = (a->Count() > 1 && (a->Back(1).x != p1.x || a->Back(1).y != p1.y)) ||
            (b->Count() > 1 && (b->Back(1).x != p2.x || b->Back(1).y != p2.y));
    return true;
  }
  // The two fingers and the centre point (fixed at the start) in room, window
  // and GUI coordinates, under the given names of the centre.
  std::vector<GestureValue> Positions(const char* centre) const {
    std::vector<GestureValue> out{
        {"gesture", double(id)}, {"touch1", double(device[0])}, {"touch2", double(device[1])}};
    auto add = [&](const std::string& n, int32_t x, int32_t y) {
      int32_t rx, ry, gx, gy;
      Gesture_ToRoom(view, x, y, &rx, &ry);
      Gesture_ToGui(x, y, &gx, &gy);
      out.insert(out.end(), {{"posX" + n, double(rx)},
                             {"posY" + n, double(ry)},
                             {"rawposX" + n, double(x)},
                             {"rawposY" + n, double(y)},
                             {"guiposX" + n, double(gx)},
                             {"guiposY" + n, double(gy)}});
    };
    add("1", p1.x, p1.y);
    add("2", p2.x, p2.y);
    int32_t rx, ry, gx, gy;
    const int32_t cx = int32_t(centreX), cy = int32_t(centreY);
    Gesture_ToRoom(view, cx, cy, &rx, &ry);
    Gesture_ToGui(cx, cy, &gx, &gy);
    const std::string c = centre;
    out.insert(out.end(), {{c + "X", double(rx)},
                           {c + "Y", double(ry)},
                           {"raw" + c + "X", double(centreX)},
                           {"raw" + c + "Y", double(centreY)},
                           {"gui" + c + "X", double(gx)},
                           {"gui" + c + "Y", double(gy)}});
    return out;
  }
  // At the start: the centre point and who hears the events.
  void Begin(const int32_t (&subtypes)[3]) {
    centreX = (float(p1.x) + float(p2.x)) / 2.0f;
    centreY = (float(p1.y) + float(p2.y)) / 2.0f;
    const int32_t cx = int32_t(centreX), cy = int32_t(centreY);
    Gesture_HitTest(subtypes[0], cx, cy, &instances, true);
    for (int32_t i = 1; i < 3; ++i) Gesture_HitTest(subtypes[i], cx, cy, &instances, false);
    view = Gesture_ViewAtPoint(cx, cy);
  }

  int32_t touch1, touch2;
  int32_t device[2] = {-1, -1};
  TouchRecord p1, p2;  // the latest samples seen
  bool moved = false;
  float centreX = 0, centreY = 0;
  int32_t view = -1;
};

class CGesturePinch : public CTwoFingerGesture {
 public:
  CGesturePinch(int32_t a, int32_t b) : CTwoFingerGesture(GESTURE_PINCH, a, b) {}
  void Update(int64_t) override {
    const bool down = Fingers();
    if (state == 0) {
      Begin({EV_PINCH_IN, EV_PINCH_OUT, EV_PINCH_START});
      Gesture_HitTest(EV_PINCH_END, int32_t(centreX), int32_t(centreY), &instances, false);
      startDistance = lastDistance = Distance();
      Queue(EV_PINCH_START, 1, 1);
      state = 1;
      return;
    }
    if (!down) {
      Queue(EV_PINCH_END, 1, 1);
      state = GESTURE_FINISHED;
      return;
    }
    if (!moved) return;
    const float distance = Distance();
    const float absolute = startDistance != 0.0f ? distance / startDistance : 1.0f;
    if (lastDistance <= 0.0f) return;
    const float relative = distance / lastDistance;
    lastDistance = distance;
    if (relative > 1.0f) Queue(EV_PINCH_OUT, relative, absolute);
    if (relative < 1.0f) Queue(EV_PINCH_IN, relative, absolute);
  }

 private:
  float Distance() const { return Touch_DistanceInches(float(p2.x - p1.x), float(p2.y - p1.y)); }
  void Queue(int32_t event, float relative, float absolute) {
    std::vector<GestureValue> values = Positions("midpoint");
    values.push_back({"relativescale", relative});
    values.push_back({"absolutescale", absolute});
    Gesture_QueueEvent(event, values, instances);
  }
  float startDistance = 0, lastDistance = 0;
};

class CGestureRotate : public CTwoFingerGesture {
 public:
  CGestureRotate(int32_t a, int32_t b) : CTwoFingerGesture(GESTURE_ROTATE, a, b) {}
  void Update(int64_t) override {
    const bool down = Fingers();
    if (state == 0) {
      Begin({EV_ROTATING, EV_ROTATE_START, EV_ROTATE_END});
      float angle = 0;
      if (AngleOf(p1.xInches, p1.yInches, p2.xInches, p2.yInches, &angle)) startAngle = lastAngle = angle;
      Queue(EV_ROTATE_START, 0, 0);
      state = 1;
      return;
    }
    if (!down) {
      Queue(EV_ROTATE_END, 0, accumulated);
      state = GESTURE_FINISHED;
      return;
    }
    float angle = 0;
    if (!AngleOf(p1.xInches, p1.yInches, p2.xInches, p2.yInches, &angle) || angle == lastAngle) return;
    const float step = Turn(lastAngle, angle);
    accumulated += step;
    lastAngle = angle;
    Queue(EV_ROTATING, step, accumulated);
  }

 private:
  void Queue(int32_t event, float relative, float absolute) {
    std::vector<GestureValue> values = Positions("pivot");
    values.push_back({"relativeangle", relative * kDegrees});
    values.push_back({"absoluteangle", absolute * kDegrees});
    Gesture_QueueEvent(event, values, instances);
  }
  float startAngle = 0, lastAngle = 0, accumulated = 0;
};

// Pairs of fingers down that no gesture of this kind has yet, and that no
// other two-finger gesture holds one of.
template <typename Visit>
void ForEachFreePair(int32_t kind, Visit visit) {
  const std::vector<TouchHistory*>& touches = Touch_List();
  const std::vector<CGesture*>& gestures = Gesture_List();
  for (size_t i = 0; i < touches.size(); ++i) {
    const TouchHistory* a = touches[i];
    if (a->released || a->Count() == 0) continue;
    for (size_t j = i + 1; j < touches.size(); ++j) {
      const TouchHistory* b = touches[j];
      if (b->released || b->Count() == 0) continue;
      bool taken = false;
      for (const CGesture* g : gestures) {
        const bool usesA = g->UsesTouch(a->touchId), usesB = g->UsesTouch(b->touchId);
        if ((g->kind == kind && usesA && usesB) || (g->TouchCount() > 1 && usesA != usesB)) taken = true;
      }
      if (!taken) visit(*a, *b);
    }
  }
}

struct Movement {
  float x, y, length;
};
Movement MovementOf(const TouchHistory& h) {
  const float x = h.Back(0).xInches - h.start.xInches, y = h.Back(0).yInches - h.start.yInches;
  return {x, y, std::sqrt(x * x + y * y)};
}

bool PinchStarts(const TouchHistory& a, const TouchHistory& b) {
  const GestureSettings& s = Gesture_Settings();
  const float towards = std::cos(s.pinchAngleTowards / kDegrees), away = -std::cos(s.pinchAngleAway / kDegrees);
  const float opposite = std::cos(45.0f / kDegrees);
  const Movement ma = MovementOf(a), mb = MovementOf(b);
  const float d2 = s.pinchDistance * s.pinchDistance;
  if (ma.length * ma.length <= d2 && mb.length * mb.length <= d2) return false;
  float ux = b.Back(0).xInches - a.Back(0).xInches, uy = b.Back(0).yInches - a.Back(0).yInches;
  const float ul = std::sqrt(ux * ux + uy * uy);
  if (ul > 0.0f) {
    ux /= ul;
    uy /= ul;
  } else {
    ux = uy = 0.0f;
  }
  auto along = [](const Movement& m, float dx, float dy) {
    return m.length > 0.0f ? (m.x * dx + m.y * dy) / m.length : 0.0f;
  };
  const float towardsA = along(ma, ux, uy), towardsB = along(mb, -ux, -uy);
  auto decides = [&](float t) { return t > towards || t < away; };
  constexpr float kStill = 0.001f;
  if (ma.length < kStill) return mb.length < kStill ? decides(towardsA) : decides(towardsB);
  if (mb.length < kStill) return decides(towardsA);
  // Both move: roughly in opposite directions.
  const float facing = (ma.x * mb.x + ma.y * mb.y) / (ma.length * mb.length);
  return facing < -opposite && (decides(towardsA) || decides(towardsB));
}

bool RotationStarts(const TouchHistory& a, const TouchHistory& b, int64_t now) {
  const GestureSettings& s = Gesture_Settings();
  const int64_t windowStart = now - s.rotateTime;
  const float limit = s.rotateAngle * 0.017453292f;
  int32_t ia = 0, ib = 0;
  float total = 0, previous = 0;
  bool first = true;
  int64_t oldest = 0;
  while (ia < a.Count() && ib < b.Count()) {
    const TouchRecord& sa = a.Back(ia);
    const TouchRecord& sb = b.Back(ib);
    oldest = std::min(sa.time, sb.time);
    if (sa.time < windowStart && sb.time < windowStart) break;
    float angle = 0;
    if (AngleOf(sa.xInches, sa.yInches, sb.xInches, sb.yInches, &angle)) {
      if (first) {
        first = false;
      } else {
        const float next = total + Turn(previous, angle);
        if ((total > 0.0f && next < 0.0f) || (total < 0.0f && next > 0.0f)) break;
        total = next;
      }
      previous = angle;
    }
    if (sa.time == sb.time) {
      ++ia;
      ++ib;
    } else if (sa.time > sb.time) {
      ++ia;
    } else {
      ++ib;
    }
  }
  return !first && oldest <= windowStart && std::fabs(total) > limit;
}

}  // namespace

void Gesture_DetectPinch(int64_t now) {
  ForEachFreePair(GESTURE_PINCH, [now](const TouchHistory& a, const TouchHistory& b) {
    if (PinchStarts(a, b)) Gesture_Add(new CGesturePinch(a.touchId, b.touchId), now);
  });
}

void Gesture_DetectRotate(int64_t now) {
  ForEachFreePair(GESTURE_ROTATE, [now](const TouchHistory& a, const TouchHistory& b) {
    if (RotationStarts(a, b, now)) Gesture_Add(new CGestureRotate(a.touchId, b.touchId), now);
  });
}
