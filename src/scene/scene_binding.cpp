// What the scene gives the areas below it: the cameras of rooms and the
// particle systems that are elements of their layers, which the world's room
// changes and the particle builtins reach through their ports, and the room
// facts that the drawing builtins and the effects read.
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "particles/particles.h"
#include "scene/camera.h"
#include "scene/scene.h"
#include "world/room.h"

void Scene_BindServices() {
  // Run-time rooms copy their views' cameras and give them back; room start
  // and end reach the camera manager and the layers' particle systems.
  RoomServices& rooms = Room_Services();
  rooms.cloneCamera = [](int32_t id) {
    const CCamera* copy = Camera_Manager().Clone(id);
    return copy != nullptr ? copy->id : -1;
  };
  rooms.destroyCamera = [](int32_t id) { Camera_Manager().Destroy(id); };
  rooms.roomStarted = [] {
    Camera_Manager().OnRoomStart();
    ParticleSystem_AttachElements();
  };
  rooms.roomEnding = [] {
    Camera_Manager().OnRoomEnd();
    ParticleSystem_DetachElements();
  };
  // What the sprite drawing builtins read of instances, rooms and paths.
  GraphicsWorldSource& world = Graphics_WorldSource();
  world.instanceImage = Scene_InstanceImage;
  world.roomSize = Scene_RoomSize;  // the room the drawing builtins tile over
  world.drawPath = Scene_DrawPath;
}
