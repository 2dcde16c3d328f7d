// Drawing one frame of a sprite: plain, transformed, stretched, a part, with
// four corner colours, through four points, or tiled. The frame wraps into
// the frame count (-1 is the last frame); a sprite without frames draws
// nothing. Frames wholly outside the view are culled by the sprite's cull
// radius. Angles are degrees; colours engine colours with alpha 0..1. A draw
// the texture layer refuses writes "Error attempting to draw sprite <name>"
// to the debug console and drawing goes on. Vector and skeleton sprites are
// drawn by the drawer bound for their kind (none bound: nothing is drawn).
#pragma once

#include <cstdint>

#include "assets/sprite.h"
#include "graphics/draw/images.h"
#include "graphics/draw/quads.h"

// The image of a frame (the frame wraps); false for a sprite without frames
// or a frame without image.
bool GR_Sprite_FrameImage(const CSprite& sprite, int32_t frame, GR_Image* image);

void GR_Sprite_Draw(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                    uint32_t colour, float alpha);
// Scale 1, angle 0, white with the current draw alpha.
void GR_Sprite_DrawSimple(const CSprite& sprite, int32_t frame, float x, float y);
void GR_Sprite_DrawStretched(const CSprite& sprite, int32_t frame, float x, float y, float width, float height,
                             uint32_t colour, float alpha);
void GR_Sprite_DrawPart(const CSprite& sprite, int32_t frame, float left, float top, float width, float height, float x,
                        float y, float xscale, float yscale, uint32_t colour, float alpha);
void GR_Sprite_DrawGeneral(const CSprite& sprite, int32_t frame, float left, float top, float width, float height,
                           float x, float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                           float alpha);
// Corners top-left, top-right, bottom-right, bottom-left.
void GR_Sprite_DrawPos(const CSprite& sprite, int32_t frame, const GR_QuadCorners& corners, uint32_t colour,
                       float alpha);
void GR_Sprite_DrawTiled(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale, bool tileX,
                         bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                         uint32_t colour, float alpha);

// Many sprites drawn in a row while no game code runs (the room's walk over
// its instances). Each frame on a texture page is resolved once to its
// sprite record, texture, texture coordinates and trimmed rectangle, and
// its quads are written from that; the view's culling bounds and the plain
// sprite's colours (the draw alpha) are read once too. Sprites, textures,
// page entries, the view and the draw alpha only change when game code
// runs, so whoever runs code in the middle of a run calls Forget() after it.
class GR_SpriteRun {
 public:
  // GR_Sprite_DrawSimple and GR_Sprite_Draw of the sprite with that index,
  // drawing exactly the same. False, having drawn nothing, where the run
  // cannot resolve the frame (no such sprite, not a bitmap, a frame in a
  // texture of its own or without image): the caller draws it the general way.
  bool DrawSimple(int32_t sprite, int32_t frame, float x, float y);
  bool Draw(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
            float alpha);
  void Forget() { ++generation_; }

 private:
  struct Frame {
    uint32_t generation = 0;
    int32_t spriteIndex = -1, frame = 0;
    const CSprite* sprite = nullptr;  // null: not drawn by the run
    const TexturePageEntry* entry = nullptr;
    GR_EntryQuad quad;
    float xOrigin = 0, yOrigin = 0;
    double cullRadius = 0;
  };
  // A few frames at once (a room interleaves its sprites by depth), by a
  // direct-mapped slot each; a frame resolved in an earlier generation is
  // resolved again.
  static constexpr uint32_t kFrames = 32;
  const Frame* Find(int32_t sprite, int32_t frame) {
    Frame& f = frames_[(uint32_t(sprite) * 31u + uint32_t(frame)) % kFrames];
    if (f.generation == generation_ && f.spriteIndex == sprite && f.frame == frame)
      return f.sprite != nullptr ? &f : nullptr;
    return Resolve(f, sprite, frame);
  }
  // The frame resolved into its slot.
  const Frame* Resolve(Frame& slot, int32_t sprite, int32_t frame);
  // How the view culls, as read in a generation.
  struct View {
    uint32_t generation = 0;
    bool skipCulling = false, mode3d = false;
    double left = 0, top = 0, right = 0, bottom = 0;  // the culling bounds
    uint32_t plainColours[4] = {};
  };
  const View& CurrentView();
  // Whether a circle of radius r around (cx, cy) reaches the view's bounds.
  static bool Reaches(const View& view, double cx, double cy, double r);
  Frame frames_[kFrames];
  View view_;
  uint32_t generation_ = 1;
};

// --- Sprite kinds drawn by other areas ------------------------------------------
// Bound at start-up for vector and skeleton sprites. `draw` takes the origin
// to draw about; angles are degrees, colours engine colours, alpha 0..1.
struct GR_SpriteKindDrawer {
  void (*draw)(const CSprite& sprite, int32_t frame, float xorigin, float yorigin, float x, float y, float xscale,
               float yscale, float angle, uint32_t colour, float alpha) = nullptr;
  void (*drawTiled)(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale, bool tileX,
                    bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                    uint32_t colour, float alpha) = nullptr;
  // Vector sprites: one shape item by id (draw_shape, collision_shape).
  void (*drawShape)(const CSprite& sprite, int32_t item, int32_t depth, int32_t clipDepth, float x, float y,
                    float xscale, float yscale, float angle, uint32_t colour, uint32_t addColour,
                    float alpha) = nullptr;
  bool (*shapeCollision)(const CSprite& sprite, int32_t item, float x, float y, float angle, float xscale, float yscale,
                         float px, float py) = nullptr;
};
// kind is SPRITE_KIND_VECTOR or SPRITE_KIND_SKELETON; null unbinds.
void GR_Sprite_SetKindDrawer(int32_t kind, const GR_SpriteKindDrawer* drawer);
void GR_Sprite_DrawShape(const CSprite& sprite, int32_t item, int32_t depth, int32_t clipDepth, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, uint32_t addColour, float alpha);
bool GR_Sprite_ShapeCollision(const CSprite& sprite, int32_t item, float x, float y, float angle, float xscale,
                              float yscale, float px, float py);

// The instance on whose behalf a sprite is being drawn (skeleton sprites
// pose with its record); the instance drawing sets it around the draw.
struct CInstance;
void GR_Sprite_SetDrawingInstance(CInstance* instance);
CInstance* GR_Sprite_DrawingInstance();

// The vector anti-aliasing switch and level (draw_enable_swf_aa,
// draw_set_swf_aa_level) that the vector drawer reads.
bool GR_VectorAA_Enabled();
float GR_VectorAA_Level();
