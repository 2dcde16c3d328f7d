// The per-step motion of a room's layers: each layer scrolls by its speeds,
// background and sprite elements step through their sprite's frames, and
// tilemaps advance their tile animation by the tile set's frame time.
#include <cmath>

#include "assets/background.h"
#include "assets/sprite.h"
#include "platform/frame_timer.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

// Frames of the sprite an element shows: 1 for a skeleton, 0 for none.
float FrameCount(int32_t spriteIndex) {
  const CSprite* sprite = Sprite_Get(spriteIndex);
  if (sprite == nullptr) return 0;
  return sprite->kind == SPRITE_KIND_SKELETON ? 1.0f : float(sprite->numFrames);
}

// One step of an image index: the speed is frames per game frame for speed
// type 1, frames per second otherwise; the index wraps by one frame count.
void Advance(float* index, float speed, int32_t speedType, int32_t spriteIndex, double fps) {
  if (speedType == 1) {
    *index += speed;
  } else if (fps != 0) {
    *index += float(double(speed) / fps);
  }
  const float count = FrameCount(spriteIndex);
  if (*index >= count) *index -= count;
  if (*index < 0) *index += count;
}

void AdvanceTilemap(LayerTilemapData* map, double fps) {
  const CBackground* set = Background_Get(map->tileSet);
  if (set == nullptr || set->frameLengthUs <= 0 || set->framesPerTile <= 0 || fps == 0) return;
  const double step = 1000000.0 / double(set->frameLengthUs) / fps;
  map->frame = float(std::fmod(double(map->frame) + step, double(set->framesPerTile)));
}

}  // namespace

void CRoom::AnimateLayers() {
  const double fps = FrameTimer_GetFPS(FrameTimer_Main());
  for (CLayer* layer = layers.first; layer != nullptr; layer = layer->next) {
    layer->x += layer->hspeed;
    layer->y += layer->vspeed;
    for (CLayerElement* e = layer->first; e != nullptr; e = e->next) {
      if (e->kind == LAYER_ELEMENT_BACKGROUND && e->background != nullptr) {
        LayerBackgroundData& b = *e->background;
        Advance(&b.imageIndex, b.imageSpeed, b.speedType, b.sprite, fps);
      } else if (e->kind == LAYER_ELEMENT_SPRITE) {
        LayerSpriteData& s = e->sprite;
        Advance(&s.imageIndex, s.imageSpeed, s.speedType, s.sprite, fps);
      } else if (e->kind == LAYER_ELEMENT_TILEMAP) {
        AdvanceTilemap(&e->tilemap, fps);
      } else if (e->kind == LAYER_ELEMENT_INSTANCE && e->instance != nullptr && e->instance->deactivated) {
        break;  // deactivated instances' elements are kept last
      }
    }
  }
}
