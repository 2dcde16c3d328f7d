// The gesture processing of a step (before the mouse events): the touch
// histories, every recogniser's update, the delivery of the events they
// queued, and new recognisers. Each event's map lives until the next step.
#include <algorithm>

#include "gesture.h"
#include "core/program.h"
#include "ds/ds.h"
#include "graphics/display.h"
#include "input/input.h"
#include "input/view_mouse.h"
#include "platform/timing.h"
#include "world/movement.h"
#include "world/events.h"
#include "world/instance.h"

namespace {

constexpr int32_t kGestureEvent = 13, kGlobalBase = 64;

struct GestureEvent {
  int32_t kind;
  int32_t mapId;
  const CDS_Map* map;  // the map the id named when it was made
  std::vector<int32_t> instances;
};

GestureSettings g_settings;
std::vector<CGesture*> g_gestures;
std::vector<GestureEvent> g_events;
int32_t g_nextGestureId = 0;
int32_t g_eventData = -1;

// A map the game destroyed itself (or that went with every data structure)
// is left alone, and so is another map that took its id since.
void DeleteEvents() {
  for (const GestureEvent& e : g_events) {
    if (DS_GetMap(e.mapId) == e.map) DS_MapDestroy(e.mapId);
  }
  g_events.clear();
}

struct HitContext {
  float x, y;
  std::vector<int32_t>* list;
  size_t before;  // entries present when the test began
};

void HitIfUnder(CInstance* instance, void* context) {
  auto* hit = static_cast<HitContext*>(context);
  if (!Instance_CollisionPoint(instance, hit->x, hit->y, true)) return;
  const auto end = hit->list->begin() + long(hit->before);
  if (std::find(hit->list->begin(), end, instance->id) != end) return;
  hit->list->push_back(instance->id);
}

void PerformGlobal(CInstance* instance, void* context) {
  Instance_PerformEvent(instance, instance, kGestureEvent, kGlobalBase + *static_cast<const int32_t*>(context));
}

void DispatchEvents() {
  for (const GestureEvent& e : g_events) {
    const uint64_t pass = Event_BeginPass();
    g_eventData = e.mapId;
    for (int32_t id : e.instances) {
      CInstance* instance = Instance_Find(id);
      if (instance == nullptr || !instance->IsActive() || instance->creationStep > pass) continue;
      const CObject* object = Object_Lookup(instance->object_index);
      if (object != nullptr && object->HasEvent(kGestureEvent, e.kind))
        Instance_PerformEvent(instance, instance, kGestureEvent, e.kind);
    }
    int32_t kind = e.kind;
    Event_ForEachListed(kGestureEvent, kGlobalBase + kind, pass, PerformGlobal, &kind);
    g_eventData = -1;
  }
}

}  // namespace

GestureSettings& Gesture_Settings() { return g_settings; }

CGesture::CGesture(int32_t kind) : id(g_nextGestureId++), kind(kind) {}

void Gesture_Add(CGesture* gesture, int64_t now) {
  gesture->state = 0;
  gesture->startTime = gesture->lastUpdateTime = now;
  g_gestures.push_back(gesture);
}
const std::vector<CGesture*>& Gesture_List() { return g_gestures; }

void Gesture_QueueEvent(int32_t kind, const std::vector<GestureValue>& values, const std::vector<int32_t>& instances) {
  std::vector<DS_MapPair> pairs;
  for (const GestureValue& v : values) pairs.push_back({v.key.c_str(), v.value, nullptr});
  const int32_t mapId = DS_MapCreateFromPairs(int32_t(pairs.size()), pairs.data());
  g_events.push_back({kind, mapId, DS_GetMap(mapId), instances});
}

void Gesture_HitTest(int32_t subtype, int32_t x, int32_t y, std::vector<int32_t>* list, bool reset) {
  if (reset) list->clear();
  int32_t roomX = x, roomY = y;
  IO_WindowToRoom(x, y, &roomX, &roomY);
  HitContext hit{float(roomX), float(roomY), list, list->size()};
  Event_ForEachListed(kGestureEvent, subtype, Event_BeginPass(), HitIfUnder, &hit);
}

void Gesture_ToRoom(int32_t view, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY) {
  *roomX = x;
  *roomY = y;
  if (view >= 0) {
    IO_WindowToRoomInView(view, x, y, roomX, roomY);
  } else {
    IO_WindowToRoom(x, y, roomX, roomY);
  }
}

void Gesture_ToGui(int32_t x, int32_t y, int32_t* guiX, int32_t* guiY) {
  float gx = 0, gy = 0;
  GR_GUI_FromWindow(float(x), float(y), &gx, &gy);
  *guiX = int32_t(gx);
  *guiY = int32_t(gy);
}

int32_t Gesture_ViewAtPoint(int32_t x, int32_t y) { return IO_ViewAtPoint(x, y); }

bool Gesture_Down(int32_t device) { return IO_MouseButtonDown(1, device); }
void Gesture_RawPosition(int32_t device, int32_t* x, int32_t* y) {
  *x = IO_GetDeviceRawX(device);
  *y = IO_GetDeviceRawY(device);
}

void Gesture_Process() {
  // Gestures run for containers of major version 2 or later.
  if (Game_Settings().majorVersion < 2) return;
  DeleteEvents();
  const int64_t now = int64_t(Timing_Time());
  Touch_Update(now);
  // Recognisers made during the walk are appended and updated in it too.
  std::vector<CGesture*> finished;
  for (size_t i = 0; i < g_gestures.size(); ++i) {
    CGesture* g = g_gestures[i];
    g->Update(now);
    g->lastUpdateTime = now;
    if (g->state == GESTURE_FINISHED) finished.push_back(g);
  }
  DispatchEvents();
  for (CGesture* g : finished) {
    g_gestures.erase(std::find(g_gestures.begin(), g_gestures.end(), g));
    delete g;
  }
  Gesture_StartSingle(now);
  Gesture_DetectPinch(now);
  Gesture_DetectRotate(now);
}

int32_t Gesture_EventData() { return g_eventData; }

void Gesture_Shutdown() {
  for (CGesture* g : g_gestures) delete g;
  g_gestures.clear();
  DeleteEvents();
  Touch_Free();
  g_eventData = -1;
  g_settings = GestureSettings{};
}
