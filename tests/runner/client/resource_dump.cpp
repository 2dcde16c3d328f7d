// "--dump-resources": the test client loads the game, prints the resource
// tables as the runner holds them, one line per resource (and per room view,
// background and placed instance), and ends before the first frame. Tests
// compare the lines with what the game's asset manifest asks for.
#include <cstdio>

#include "assets/sprite.h"
#include "audio/audio.h"
#include "runner/frame.h"
#include "runner/runner_state.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

int Flag(uint32_t flags, uint32_t bit) { return (flags & bit) != 0 ? 1 : 0; }

void DumpObjects() {
  for (int32_t i = 0; i < Object_Count(); ++i) {
    const CObject* o = Object_Lookup(i);
    if (o == nullptr) continue;
    std::printf("object %d %s sprite %d mask %d depth %d parent %d visible %d solid %d persistent %d\n", i, o->name,
                o->spriteIndex, o->maskIndex, o->depth, o->parentIndex, Flag(o->flags, OBJECT_FLAG_VISIBLE),
                Flag(o->flags, OBJECT_FLAG_SOLID), Flag(o->flags, OBJECT_FLAG_PERSISTENT));
  }
}

void DumpSprites() {
  for (int32_t i = 0; i < Sprite_GetCount(); ++i) {
    const CSprite* s = Sprite_Get(i);
    if (s == nullptr) continue;
    std::printf("sprite %d %s size %d %d origin %d %d frames %d\n", i, Sprite_GetName(i), s->width, s->height,
                s->xOrigin, s->yOrigin, s->numFrames);
  }
}

void DumpSounds() {
  for (int32_t i = 0; i < Audio_GetSoundCount(); ++i) {
    if (const char* name = Audio_GetSoundName(i)) std::printf("sound %d %s\n", i, name);
  }
}

void DumpRooms() {
  for (int32_t i = 0; i < Room_Count(); ++i) {
    const CRoom* r = Room_Get(i);
    if (r == nullptr) continue;
    std::printf("room %d %s size %d %d speed %d persistent %d views %d physics %d gravity %d %d scale %g\n", i,
                r->name.c_str(), r->width, r->height, r->speed, r->persistent ? 1 : 0, r->viewsEnabled ? 1 : 0,
                r->physicsWorld ? 1 : 0, r->gravityX, r->gravityY, double(r->pixelToMetre));
    for (int k = 0; k < 8; ++k) {
      const RoomBackground& b = r->backgrounds[k];
      if (b.index < 0) continue;
      std::printf("background %d %d index %d visible %d foreground %d tiled %d %d at %g %g\n", i, k, b.index,
                  b.visible ? 1 : 0, b.foreground ? 1 : 0, b.tileH ? 1 : 0, b.tileV ? 1 : 0, double(b.x), double(b.y));
    }
    for (int k = 0; k < 8; ++k) {
      const RoomView& v = r->views[k];
      if (!v.visible && v.object < 0) continue;
      std::printf("view %d %d visible %d region %g %g %g %g port %d %d %d %d border %d %d follow %d\n", i, k,
                  v.visible ? 1 : 0, double(v.xview), double(v.yview), double(v.wview), double(v.hview), v.xport,
                  v.yport, v.wport, v.hport, v.hborder, v.vborder, v.object);
    }
    for (size_t k = 0; k < r->instances.size(); ++k) {
      const RoomInstanceData& d = r->instances[k];
      std::printf("instance %d %zu object %d at %d %d id %d\n", i, k, d.objectIndex, d.x, d.y, d.id);
    }
  }
}

void DumpAndStop(int64_t) {
  DumpObjects();
  DumpSprites();
  DumpSounds();
  DumpRooms();
  std::printf("current room %d\n", Room_CurrentIndex());
  std::fflush(stdout);
  Runner_State().runState = 0;
}

}  // namespace

void TestClient_DumpResourcesAtFirstFrame() { Frame_Services().wait = DumpAndStop; }
