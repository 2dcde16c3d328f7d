#include "runner/wiring.h"

#include "graphics/graphics_builtins.h"
#include "runner/frame.h"
#include "world/collision.h"
#include "world/instance.h"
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
// Graphics: what the drawing builtins read of instances
// ---------------------------------------------------------------------------
void BindGraphics() {
  Graphics_SetImageIndexSource([](CInstance* self) { return self->image_index; });
}

}  // namespace

void Runner_BindServices() {
  BindWorld();
  BindGraphics();
}
