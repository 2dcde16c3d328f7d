#include "runner/wiring.h"

#include "audio/audio.h"
#include "graphics/graphics_builtins.h"
#include "graphics/primitives.h"
#include "platform/frame_timer.h"
#include "runner/command_line.h"
#include "runner/game_header.h"
#include "world/room.h"
#include "runner/frame.h"
#include "world/collision.h"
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
// Audio: the per-frame tick, hard stops at game end, the output device and the
// frame rate fades are counted in; the hardware quits at shut-down.
// ---------------------------------------------------------------------------
int32_t AudioFramesPerSecond() {
  if (Runner_Config().header.secondGeneration) return int32_t(FrameTimer_GetFPS(FrameTimer_Main()));
  const CRoom* room = Room_Current();
  return room != nullptr ? room->speed : 30;
}

void BindAudio() {
  Frame_Services().soundTick = Sound_Tick;
  Frame_Services().gameEnd = [] { Audio_StopAll(true); };
  Audio_SetFrameRateSource(AudioFramesPerSecond);
  // A headless run has no one to listen: the null device keeps sound timing.
  if (Runner_Options().headless && AudioOutput_Selected() == AudioOutputKind::System) {
    AudioOutput_Select(AudioOutputKind::Null);
  }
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

}  // namespace

void Runner_BindServices() {
  BindWorld();
  BindGraphics();
  BindAudio();
}

void Runner_ShutdownServices() {
  Sound_Quit();
}
