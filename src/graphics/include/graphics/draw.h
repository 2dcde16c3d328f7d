// What draws, for every area that draws: colour arithmetic; the 2D
// primitives (shapes, the draw colour, the primitive builder); the textured
// quads every image ends in; one image on a texture page or in a texture of
// its own (what a sprite frame or a background resolves to); the sprites
// and backgrounds drawn through it; and what the drawing builtins share with
// the areas around them (what they read of the world, the argument check and
// the array results). One section each.
#pragma once

#include <cstdint>

#include "assets/background.h"
#include "assets/sprite.h"
#include "core/value.h"
#include "graphics/device.h"
#include "graphics/pipeline.h"
#include "platform/ports.h"

// ---------------------------------------------------------------------------
// Colours
//
// Colour arithmetic: engine colours 0xBBGGRR (red in the low byte), the
// device's ARGB words, RGB and HSV byte triples, merging.

// Engine colour with an alpha byte to ARGB.
inline uint32_t Colour_ToD3D(uint32_t colour, uint32_t alpha) {
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF) | (alpha & 0xFF) << 24;
}
// Alpha 0..1 to a byte: above 1 gives 255, below 0 gives 0, else truncated.
uint32_t Colour_AlphaToByte(double alpha);
// Engine colour and alpha 0..1 to ARGB, the alpha truncated or rounded
// (ties to even) after clamping.
uint32_t Colour_ToARGB(uint32_t colour, double alpha);
uint32_t Colour_ToARGBRounded(uint32_t colour, double alpha);

// r + g * 256 + b * 65536 in 32-bit arithmetic, no masking.
int32_t Colour_MakeRGB(int32_t r, int32_t g, int32_t b);
// Channel by channel round-to-nearest (ties to even) of a * (1 - t) + b * t,
// low byte kept; no alpha byte.
uint32_t Colour_Merge(int32_t a, int32_t b, float amount);

struct ColourRGB {
  uint8_t b = 0, g = 0, r = 0;
};
struct ColourHSV {
  uint8_t h = 0, s = 0, v = 0;
};
ColourHSV ColourRGB_ToHSV(const ColourRGB& rgb);
ColourRGB ColourHSV_ToRGB(const ColourHSV& hsv);
ColourHSV Colour_ToHSV(uint32_t colour);
uint32_t ColourHSV_ToColour(const ColourHSV& hsv);

// Over rows x rowLength 4-byte pixels: byte 3 of each set to 255, or bytes 0
// and 2 of each exchanged. Each returns the pointer past the last pixel.
uint8_t* GR_Pixels_SetOpaque(uint8_t* pixels, int32_t rowLength, int32_t rows);
uint8_t* GR_Pixels_SwapRB(uint8_t* pixels, int32_t rowLength, int32_t rows);

// ---------------------------------------------------------------------------
// The 2D primitives
//
// The 2D primitives and the draw state they share with the textured quads:
// the draw colour (ARGB with the draw alpha on top), circle precision and the
// primitive builder. Each shape computes its vertices on the CPU and writes
// them into the batch with the white texture (the builder uses its own
// texture or none); nothing here talks to the device. Colours given are
// engine colours 0xBBGGRR, combined with the draw alpha.

// --- Draw state --------------------------------------------------------------
void GR_Draw_SetColour(uint32_t colour);
void GR_Draw_SetAlpha(double alpha);
uint32_t GR_Draw_GetColour();  // engine colour with the alpha byte on top
double GR_Draw_GetAlpha();
uint32_t GR_Draw_ColourARGB();  // the draw colour as the device takes it
uint32_t GR_Draw_AlphaByte();
// Back to start values: the start colour (opaque black unless set),
// precision 24, builder empty.
void GR_Draw_InitPrimitives();
// The draw colour (ARGB) of new-style games from registration on, kept
// through later graphics starts.
void GR_Draw_SetStartColour(uint32_t argb);
void GR_Draw_Clear(uint32_t colourWithAlpha);
void GR_Draw_ClearAlpha(uint32_t colour, double alpha);

// --- Shapes --------------------------------------------------------------------
void GR_Draw_Point(float x, float y);
void GR_Draw_PointColour(float x, float y, uint32_t colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
// A one-pixel line strip through count points (x, y pairs) in the draw colour.
void GR_Draw_Polyline(const float* xy, int32_t count);
void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2);
void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                             bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float cornerW, float cornerH, bool outline);
void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float cornerW, float cornerH, uint32_t centre,
                             uint32_t edge, bool outline);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                            uint32_t c3, bool outline);
void GR_Draw_Circle(float x, float y, float r, bool outline);
void GR_Draw_CircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                       uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder);
// Clamped to 4..64 and rounded down to a multiple of 4.
void GR_Draw_SetCirclePrecision(int32_t n);
int32_t GR_Draw_GetCirclePrecision();

// --- Primitive builder -----------------------------------------------------------
// texture: a texture handle (texture_handle of texture.h) or -1. Returns
// false (after the fatal "Illegal texture supplied." report) for a value
// that is neither.
bool GR_Primitive_Begin(int32_t type, int64_t texture);
void GR_Primitive_Vertex(float x, float y);
void GR_Primitive_VertexColour(float x, float y, uint32_t colour, double alpha);
void GR_Primitive_VertexTexture(float x, float y, float u, float v);
void GR_Primitive_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, double alpha);
void GR_Primitive_End();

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
bool GR_Texture_DrawTPEGeneral(const TexturePageEntry* entry, float left, float top, float width, float height, float x,
                               float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                               float alpha);
// Whether GR_Texture_DrawTPETiled, called now with these, would write every
// pixel of the view from the picture alone, whatever lay there before (a
// backdrop over a colour that would never show): true only where that is
// sure, the picture's texels all opaque among it.
bool GR_Texture_TPETiledHidesTheView(const TexturePageEntry* entry, float x, float y, float xscale, float yscale,
                                     bool tileX, bool tileY, uint32_t colour, float alpha);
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
  // Its box is written as a record (GR_Batch_AllocRect) where the texture
  // coordinates go into one unmirrored and exactly: (uL, vT) and (uR, vB)
  // in 1/32768ths.
  bool recordable = false;
  uint16_t u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
// The quad of a picture at texture coordinates (uL, vT)-(uR, vB) of
// `device`, trimmed to the box (left, top, width, height) of its frame.
GR_EntryQuad GR_EntryQuad_Make(GR_Texture device, float uL, float vT, float uR, float vB, float left, float top,
                               float width, float height);
// False for a null entry or one whose page is not in use.
bool GR_EntryQuad_Resolve(const TexturePageEntry* entry, GR_EntryQuad* out);
bool GR_EntryQuad_Draw(const GR_EntryQuad& quad, float x, float y);
// The colours GR_EntryQuad_Draw gives the corners (top-left, top-right,
// bottom-right, bottom-left): white in the draw alpha, with the corner ids
// when they are on.
void GR_EntryQuad_PlainColours(uint32_t argb[4]);
// GR_EntryQuad_Draw in colours a drawer found once with the above: inline,
// as it is the draw of every plain sprite.
inline bool GR_EntryQuad_DrawPlain(const GR_EntryQuad& q, float x, float y, const uint32_t argb[4]) {
  const float x0 = x + q.left, y0 = y + q.top, x1 = x + (q.left + q.width), y1 = y + (q.top + q.height);
  const float z = GR_D3D_GetDepth();
  if (q.recordable && argb[0] == argb[1] && argb[0] == argb[2] && argb[0] == argb[3]) {
    if (GR_RectRecord* r = GR_Batch_AllocRect(q.device, z, argb[0])) {
      *r = GR_RectRecord{x0, y0, x1, y1, q.u0, q.v0, q.u1, q.v1};
      return true;
    }
  }
  GR_VertexTextured* v = GR_Batch_AllocQuad(q.device);
  if (v == nullptr) return false;
  GR_WriteBoxQuad(v, x0, y0, x1, y1, z, argb, q.uL, q.vT, q.uR, q.vB);
  return true;
}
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
bool GR_Image_DrawExt(const GR_Image& image, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                      float radians, uint32_t colour, float alpha);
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
bool GR_Background_DrawGeneral(const CBackground& background, float left, float top, float width, float height, float x,
                               float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                               float alpha);
bool GR_Background_DrawTiled(const CBackground& background, float x, float y, float xscale, float yscale, bool tileX,
                             bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                             uint32_t colour, float alpha);
// GR_Texture_TPETiledHidesTheView for the background's picture, drawn by
// GR_Background_DrawTiled (false for a picture of its own texture).
bool GR_Background_TiledHidesTheView(const CBackground& background, float x, float y, float xscale, float yscale,
                                     bool tileX, bool tileY, uint32_t colour, float alpha);

// ---------------------------------------------------------------------------
// What the drawing builtins share
//
// What the drawing builtins share with the areas around them: what they read
// of the world (bound by the scene), the argument check and the array results
// that builtins of other areas use too, and the switch of the vertex writers'
// checks (release mode). Their registration is the runner's
// (graphics/graphics_setup.h).

// Binds the writers, vertex_submit and vertex_freeze to their checked or
// unchecked entry points (release mode).
void Function_Vertex_BindChecked(bool checked);

struct CInstance;

// What the drawing builtins read of the world: the calling instance's image
// (draw_self, frames of -1 and below), the room's size (the tiled builtins),
// whether the game uses the newer layout (backgrounds are then sprites),
// paths and fonts. Unset members read as nothing: no image, a 0 x 0 room,
// old layout, no paths, no fonts.
struct GR_InstanceImage {
  int32_t sprite = -1;
  float imageIndex = 0, x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
  uint32_t blend = 0xFFFFFF;  // engine colour
  float alpha = 1;
};
#define GRAPHICS_WORLD_PORTS(PORT)                                               \
  PORT(instanceImage, nullptr, bool(CInstance * self, GR_InstanceImage * out))   \
  /* An instance's image_index, which frames of -1 and below stand for. */       \
  PORT(imageIndex, nullptr, float(CInstance * self))                             \
  PORT(roomSize, nullptr, void(int32_t * width, int32_t * height))               \
  /* draw_path: draws the path at its own place (absolute) or moved so that */   \
  /* it starts at (x, y); false when there is no such path. */                   \
  PORT(drawPath, nullptr, bool(int32_t path, float x, float y, bool absolute))   \
  /* font_get_texture: the texture handle of a font's image; false when there */ \
  /* is no such font. */                                                         \
  PORT(fontTexture, nullptr, bool(int32_t font, int32_t * handle))

struct GraphicsWorldSource {
  GRAPHICS_WORLD_PORTS(VESK_PORT_MEMBER)
};
GraphicsWorldSource& Graphics_WorldSource();

// False (after "<name>() - Illegal argument count") when fewer arguments came:
// the check every drawing builtin makes, for builtins of other areas too.
bool Graphics_HaveArgs(int argc, int needed);

// ---------------------------------------------------------------------------
// Array results
//
// Array results of the graphics builtins.

// The result becomes a new one-row array of n reals.
void Graphics_ReturnRealArray(RValue& result, int n, const double* values);
