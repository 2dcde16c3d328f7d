// Touch histories and gesture recognisers behind the gesture events, shared
// by touch.cpp (the per-finger histories), gesture.cpp (the processing of a
// step, hit tests, the event queue and its delivery), gesture_single.cpp (tap,
// double tap, drag and flick) and gesture_pair.cpp (pinch and rotate).
// A finger is a pointer device 0-9 whose button 1 is held. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Touch histories
// ---------------------------------------------------------------------------

struct TouchRecord {
  int64_t time = 0;      // microseconds of the runner clock
  int32_t x = 0, y = 0;  // window pixels
  float xInches = 0, yInches = 0;
  float vx = 0, vy = 0;  // inches per second
};

inline constexpr int32_t TOUCH_RING = 64;

struct TouchHistory {
  int32_t device = 0;
  int32_t touchId = 0;
  TouchRecord start;
  // The latest 63 samples: a new one goes to the head; head == tail is empty.
  TouchRecord ring[TOUCH_RING];
  int32_t head = 0, tail = 0;
  bool released = false;
  int64_t releaseTime = 0;

  int32_t Count() const { return (head - tail + TOUCH_RING) % TOUCH_RING; }
  // The n-th newest sample (0 the latest); n must be below Count().
  const TouchRecord& Back(int32_t n) const { return ring[(head - 1 - n + 2 * TOUCH_RING) % TOUCH_RING]; }
  void Add(int64_t time, int32_t x, int32_t y);
};

// The histories in creation order.
const std::vector<TouchHistory*>& Touch_List();
// The history of a touch id, null when it has gone.
const TouchHistory* Touch_Find(int32_t touchId);
void Touch_Update(int64_t now);
void Touch_Free();
// The screen's pixels per inch (96 when the system cannot say).
void Touch_Dpi(float* x, float* y);
// The size in inches of a pixel offset.
float Touch_DistanceInches(float dx, float dy);

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

struct GestureSettings {
  int64_t dragTime = 160000;  // microseconds
  float dragDistance = 0.1f;  // inches
  float flickSpeed = 2.0f;    // inches per second
  int64_t doubleTapTime = 100000;
  float doubleTapDistance = 0.1f;
  float pinchDistance = 0.1f;
  float pinchAngleTowards = 45.0f;  // degrees
  float pinchAngleAway = 45.0f;
  int64_t rotateTime = 160000;
  float rotateAngle = 5.0f;
  bool tapCount = true;
};
GestureSettings& Gesture_Settings();

// ---------------------------------------------------------------------------
// Recognisers
// ---------------------------------------------------------------------------

enum GestureKind : int32_t {
  GESTURE_BASE = -1,
  GESTURE_UNKNOWN = 0,
  GESTURE_TAP = 1,
  GESTURE_DOUBLE_TAP = 2,
  GESTURE_DRAG = 3,
  GESTURE_PINCH = 4,
  GESTURE_ROTATE = 5,
};

// The events, as Gesture subtypes (the global events are 64 + these).
enum GestureEventKind : int32_t {
  // clang-format off
  EV_TAP, EV_DOUBLE_TAP, EV_DRAG_START, EV_DRAGGING, EV_DRAG_END, EV_FLICK, EV_PINCH_START, EV_PINCH_IN,
  EV_PINCH_OUT, EV_PINCH_END, EV_ROTATE_START, EV_ROTATING, EV_ROTATE_END,
  // clang-format on
};

inline constexpr int32_t GESTURE_FINISHED = -1;

class CGesture {
 public:
  explicit CGesture(int32_t kind);
  virtual ~CGesture() = default;
  virtual void Update(int64_t now) = 0;
  virtual bool UsesDevice(int32_t device) const = 0;
  virtual bool UsesTouch(int32_t touchId) const = 0;
  virtual int32_t TouchCount() const = 0;

  int32_t id;
  int32_t kind;
  std::vector<int32_t> instances;  // who hears the events
  int32_t state = -2;
  int64_t startTime = 0, lastUpdateTime = 0;
};

// Hands a recogniser to the gesture list (state 0, times now); one made
// during the step's walk is updated in the same walk.
void Gesture_Add(CGesture* gesture, int64_t now);
const std::vector<CGesture*>& Gesture_List();

// One key of an event map, in order.
struct GestureValue {
  std::string key;
  double value;
};
// Queues an event for this step's delivery, its map made from the values.
void Gesture_QueueEvent(int32_t kind, const std::vector<GestureValue>& values, const std::vector<int32_t>& instances);
// The instances with the Gesture event `subtype` under a window point, added
// to the list (emptied first with `reset`; without it, ids already there are
// not added again).
void Gesture_HitTest(int32_t subtype, int32_t x, int32_t y, std::vector<int32_t>* list, bool reset);

// Window points in room coordinates through a view (-1: the view under the
// point), in GUI coordinates, and the view whose port holds a point.
void Gesture_ToRoom(int32_t view, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY);
void Gesture_ToGui(int32_t x, int32_t y, int32_t* guiX, int32_t* guiY);
int32_t Gesture_ViewAtPoint(int32_t x, int32_t y);
// Device state for the recognisers.
bool Gesture_Down(int32_t device);
void Gesture_RawPosition(int32_t device, int32_t* x, int32_t* y);

// New recognisers at the end of a step.
void Gesture_StartSingle(int64_t now);
void Gesture_DetectPinch(int64_t now);
void Gesture_DetectRotate(int64_t now);
