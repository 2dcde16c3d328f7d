#include "runner/wiring.h"

#include "runner/frame.h"
#include "world/collision.h"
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

}  // namespace

void Runner_BindServices() {
  BindWorld();
}
