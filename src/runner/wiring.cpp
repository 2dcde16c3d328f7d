#include "runner/wiring.h"

#include "ds/async.h"
#include "ds/ds.h"
#include "graphics/graphics_builtins.h"
#include "graphics/primitives.h"
#include "net/net.h"
#include "platform/process.h"
#include "runner/command_line.h"
#include "runner/frame.h"
#include "world/collision.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/motion_grid.h"
#include "world/spatial_index.h"

// Each area has a section of its own; a new area adds its section here.

namespace {

// ---------------------------------------------------------------------------
// World: collisions
// ---------------------------------------------------------------------------
void BindWorld() {
  Collision_BindServices();
  Frame_Services().collisionEvents = HandleCollision;
}

// ---------------------------------------------------------------------------
// Graphics: what the drawing builtins read of instances; what the world draws
// ---------------------------------------------------------------------------
void BindGraphics() {
  Graphics_SetImageIndexSource([](CInstance* self) { return self->image_index; });
  MPGrid_DrawRectangle() = [](float x1, float y1, float x2, float y2, uint32_t colour) {
    GR_Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
  };
}

// ---------------------------------------------------------------------------
// Asynchronous events: "Other" events whose async_load is the event's map
// ---------------------------------------------------------------------------
void BindAsyncEvents() {
  Async_SetEventDispatcher([](int32_t subtype) { Async_PerformEvent(subtype, Async_GetLoadMapId()); });
}

// ---------------------------------------------------------------------------
// Networking: the poll after the begin-step events, the socket dump of
// "-networkdebug", every socket closed at shut-down
// ---------------------------------------------------------------------------
void BindNetworking() {
  Frame_Services().networkPoll = Network_Poll;
  Network_SetDebugDump(Runner_Options().networkDebug);
  Process_RemoveShutdownHook(Network_Shutdown);  // bound again by each pass
  Process_AddShutdownHook(Network_Shutdown);
}

}  // namespace

void Runner_BindServices() {
  BindWorld();
  BindGraphics();
  BindAsyncEvents();
  BindNetworking();
}
