#include "runner/wiring.h"

#include "graphics/graphics_builtins.h"
#include "graphics/primitives.h"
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
}
