// Drawing images: the textured quads every image ends in, one image on a
// texture page or in a texture of its own (what a sprite frame or a
// background resolves to), and the sprites and backgrounds drawn through it.
// One section each.
#pragma once

#include <cstdint>

#include "assets/background.h"
#include "assets/sprite.h"
#include "graphics/device.h"
#include "graphics/pipeline.h"

// ---------------------------------------------------------------------------
// Textured quads
//
// Textured quads: every sprite, background, tile and surface drawn as an
// image ends here. Each operation takes a texture id (a whole slot image) or
// a texture-page entry (a trimmed frame on a page), computes the corners,
// texture coordinates and colours, and writes the four vertices of a quad
// straight into the batch. Angles are radians;
// colours are engine colours 0xBBGGRR with an alpha 0..1. Every operation
// returns false and draws nothing for a texture id that is not in use, or an
// entry whose page is not.

struct GR_QuadCorners {
  float x[4], y[4];  // top-left, top-right, bottom-right, bottom-left
};

// While set, vertex colours carry the corner id in bit 0 of blue and bit 16
// of red (top-left 0, top-right 1, bottom-right 2, bottom-left 3).
void GR_SetCornerIdEnabled(bool on);
bool GR_GetCornerIdEnabled();

// With cornerIds, the corner ids go into the colours while that mode is on.
bool GR_Texture_EmitQuad(int32_t id, const GR_QuadCorners& corners, float uL, float vT, float uR, float vB,
                         const uint32_t argb[4], bool cornerIds = false);
bool GR_Texture_Draw(int32_t id, float x, float y);
bool GR_Texture_DrawExt(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, const uint32_t colours[4], float alpha);
bool GR_Texture_DrawTiled(int32_t id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                          bool tileX, bool tileY, float regionLeft, float regionTop, float regionWidth,
                          float regionHeight, uint32_t colour, float alpha);

bool GR_Texture_DrawTPE(const TexturePageEntry* entry, float x, float y);
bool GR_Texture_DrawTPEPos(const TexturePageEntry* entry, const GR_QuadCorners& corners, uint32_t colour, float alpha);
bool GR_Texture_DrawTPEExt(const TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                           float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawTPEPart(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawTPEGeneral(const TexturePageEntry* entry, float left, float top, float width, float height,
                               float x, float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                               float alpha);
// Tiles over the visible region of the current view.
bool GR_Texture_DrawTPETiled(const TexturePageEntry* entry, float xorigin, float yorigin, float x, float y,
                             float xscale, float yscale, bool tileX, bool tileY, uint32_t colour, float alpha);

// An entry resolved against its page: what drawing it takes besides the
// position, found once for drawers that draw one frame many times. The
// drawers below draw exactly as GR_Texture_DrawTPE and GR_Texture_DrawTPEExt.
struct GR_EntryQuad {
  GR_Texture device = 0;
  float uL = 0, vT = 0, uR = 0, vB = 0;
  // The trimmed image inside the frame (a side of 0 counts as 1).
  float left = 0, top = 0, width = 0, height = 0;
};
// False for a null entry or one whose page is not in use.
bool GR_EntryQuad_Resolve(const TexturePageEntry* entry, GR_EntryQuad* out);
bool GR_EntryQuad_Draw(const GR_EntryQuad& quad, float x, float y);
bool GR_EntryQuad_DrawExt(const GR_EntryQuad& quad, float xorigin, float yorigin, float x, float y, float xscale,
                          float yscale, float angle, uint32_t colour, float alpha);

// Texture coordinates of an entry on its page: left, top, right, bottom.
bool GR_PageEntry_UVs(const TexturePageEntry* entry, float uv[4]);

// ---------------------------------------------------------------------------
// Images
//
// One image to draw, on a texture page or in a texture of its own: what a
// sprite frame or a background resolves to. Each drawer calls the page-entry
// form of the quads when there is an entry, the texture-id form otherwise,
// and returns false when neither can draw.

struct GR_Image {
  const TexturePageEntry* entry = nullptr;
  int32_t texture = -1;
};

// A file offset of a "TPAG" entry as the loaded entry; null when unknown.
const TexturePageEntry* GR_PageEntry_AtOffset(uint32_t fileOffset);

bool GR_Image_Draw(const GR_Image& image, float x, float y);
bool GR_Image_DrawExt(const GR_Image& image, float xorigin, float yorigin, float x, float y, float xscale,
                      float yscale, float radians, uint32_t colour, float alpha);
bool GR_Image_DrawPart(const GR_Image& image, float left, float top, float width, float height, float x, float y,
                       float xscale, float yscale, uint32_t colour, float alpha);
bool GR_Image_DrawGeneral(const GR_Image& image, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, float radians, const uint32_t colours[4], float alpha);
// Page entries tile over the visible region of the current view; textures
// of their own over the region given.
bool GR_Image_DrawTiled(const GR_Image& image, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, bool tileX, bool tileY, float regionLeft, float regionTop, float regionWidth,
                        float regionHeight, uint32_t colour, float alpha);

// Degrees to the radians the quads take (pi in single precision).
inline float GR_DegreesToQuadRadians(float degrees) { return degrees * 3.1415927f / 180.0f; }

// ---------------------------------------------------------------------------
// Sprites
//
// Drawing one frame of a sprite: plain, transformed, stretched, a part, with
// four corner colours, through four points, or tiled. The frame wraps into
// the frame count (-1 is the last frame); a sprite without frames draws
// nothing. Frames wholly outside the view are culled by the sprite's cull
// radius. Angles are degrees; colours engine colours with alpha 0..1. A draw
// the texture layer refuses writes "Error attempting to draw sprite <name>"
// to the debug console and drawing goes on. Vector and skeleton sprites are
// drawn by the drawer bound for their kind (none bound: nothing is drawn).

// The image of a frame (the frame wraps); false for a sprite without frames
// or a frame without image.
bool GR_Sprite_FrameImage(const CSprite& sprite, int32_t frame, GR_Image* image);

void GR_Sprite_Draw(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                    uint32_t colour, float alpha);
// Scale 1, angle 0, white with the current draw alpha.
void GR_Sprite_DrawSimple(const CSprite& sprite, int32_t frame, float x, float y);
void GR_Sprite_DrawStretched(const CSprite& sprite, int32_t frame, float x, float y, float width, float height,
                             uint32_t colour, float alpha);
void GR_Sprite_DrawPart(const CSprite& sprite, int32_t frame, float left, float top, float width, float height,
                        float x, float y, float xscale, float yscale, uint32_t colour, float alpha);
void GR_Sprite_DrawGeneral(const CSprite& sprite, int32_t frame, float left, float top, float width, float height,
                           float x, float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                           float alpha);
// Corners top-left, top-right, bottom-right, bottom-left.
void GR_Sprite_DrawPos(const CSprite& sprite, int32_t frame, const GR_QuadCorners& corners, uint32_t colour,
                       float alpha);
void GR_Sprite_DrawTiled(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale,
                         bool tileX, bool tileY, float regionLeft, float regionTop, float regionWidth,
                         float regionHeight, uint32_t colour, float alpha);

// Many sprites drawn in a row while no game code runs (the room's walk over
// its instances). Each frame on a texture page is resolved once to its
// sprite record, texture, texture coordinates and trimmed rectangle, and
// its quads are written from that; the view's culling bounds are read once
// too. Sprites, textures, page entries and the view only change when game
// code runs, so whoever runs code in the middle of a run calls Forget()
// after it.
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
    GR_EntryQuad quad;
  };
  // A few frames at once (a room interleaves its sprites by depth), by a
  // direct-mapped slot each; a frame resolved in an earlier generation is
  // resolved again.
  static constexpr uint32_t kFrames = 32;
  const Frame* Find(int32_t sprite, int32_t frame);
  // How the view culls, as read in a generation.
  struct View {
    uint32_t generation = 0;
    bool skipCulling = false, mode3d = false;
    GR_Rect bounds{};
  };
  const View& CurrentView();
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
  bool (*shapeCollision)(const CSprite& sprite, int32_t item, float x, float y, float angle, float xscale,
                         float yscale, float px, float py) = nullptr;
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

// ---------------------------------------------------------------------------
// Backgrounds
//
// Drawing a background: whole, transformed, stretched, a part, with four
// corner colours, or tiled. A background on a texture page draws through its
// page entry, one made at run time through its own texture. Angles are
// degrees; colours engine colours with alpha 0..1. Each returns whether the
// texture layer drew it (a background without image draws nothing).

bool GR_Background_Image(const CBackground& background, GR_Image* image);

bool GR_Background_Draw(const CBackground& background, float x, float y);
bool GR_Background_DrawExt(const CBackground& background, float x, float y, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha);
bool GR_Background_DrawStretched(const CBackground& background, float x, float y, float width, float height,
                                 uint32_t colour, float alpha);
bool GR_Background_DrawPart(const CBackground& background, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, uint32_t colour, float alpha);
bool GR_Background_DrawGeneral(const CBackground& background, float left, float top, float width, float height,
                               float x, float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                               float alpha);
bool GR_Background_DrawTiled(const CBackground& background, float x, float y, float xscale, float yscale, bool tileX,
                             bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                             uint32_t colour, float alpha);
