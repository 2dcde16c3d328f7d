// Sprite and background drawing builtins: the draw_sprite and
// draw_background families and draw_self. A frame below 0 is the calling
// instance's image_index rounded down; missing sprites and backgrounds are
// reported (not fatal) and draw nothing.
#include <cmath>
#include <cstdint>
#include <string>

#include "assets/background.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "graphics/draw.h"
#include "builtins_internal.h"

namespace {

GraphicsWorldSource g_world;

constexpr uint32_t kWhite = 0xFFFFFF;

bool InstanceImage(CInstance* self, GR_InstanceImage* out) {
  return self != nullptr && g_world.instanceImage != nullptr && g_world.instanceImage(self, out);
}

void RoomSize(float* width, float* height) {
  int32_t w = 0, h = 0;
  if (g_world.roomSize != nullptr) g_world.roomSize(&w, &h);
  *width = float(w);
  *height = float(h);
}

bool NewLayout() { return Game_Settings().secondGeneration; }

// The sprite of argument 0 and the frame of argument 1; null after the report.
const CSprite* SpriteArg(RValue* args, CInstance* self, int32_t* frame) {
  *frame = Arg_Int32(args, 1);
  if (*frame < 0) {
    GR_InstanceImage image;
    if (InstanceImage(self, &image)) *frame = Real_TruncToInt32(std::floor(image.imageIndex));
  }
  const CSprite* sprite = Sprite_Get(Arg_Int32(args, 0));
  if (sprite == nullptr) Error_Report("Trying to draw non-existing sprite.", false);
  return sprite;
}

// Part and general drawing take bitmap sprites only.
bool BitmapOnly(const CSprite& sprite, const char* builtin) {
  if (sprite.kind == SPRITE_KIND_BITMAP) return true;
  const std::string message = std::string(builtin) + ": not supported for " +
                              (sprite.kind == SPRITE_KIND_VECTOR ? "vector sprites" : "skeleton based sprites");
  Error_Report(message.c_str(), false);
  return false;
}

// ---------------------------------------------------------------------------
// Sprites
// ---------------------------------------------------------------------------

GRAPHICS_BUILTIN(F_DrawSprite) {
  GRAPHICS_NEED(4);
  int32_t frame = 0;
  if (const CSprite* s = SpriteArg(args, self, &frame))
    GR_Sprite_DrawSimple(*s, frame, Arg_Float(args, 2), Arg_Float(args, 3));
}

GRAPHICS_BUILTIN(F_DrawSpriteExt) {
  GRAPHICS_NEED(9);
  int32_t frame = 0;
  if (const CSprite* s = SpriteArg(args, self, &frame)) {
    GR_Sprite_Draw(*s, frame, Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4), Arg_Float(args, 5),
                   Arg_Float(args, 6), Graphics_ColourArg(args, 7), Arg_Float(args, 8));
  }
}

void DrawSpritePart(RValue* args, CInstance* self, bool ext, const char* name) {
  int32_t frame = 0;
  const CSprite* s = SpriteArg(args, self, &frame);
  if (s == nullptr || !BitmapOnly(*s, name)) return;
  GR_Sprite_DrawPart(*s, frame, Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4), Arg_Float(args, 5),
                     Arg_Float(args, 6), Arg_Float(args, 7), ext ? Arg_Float(args, 8) : 1.0f,
                     ext ? Arg_Float(args, 9) : 1.0f, ext ? Graphics_ColourArg(args, 10) : kWhite,
                     ext ? Arg_Float(args, 11) : Graphics_DrawAlpha());
}

GRAPHICS_BUILTIN(F_DrawSpritePart) {
  GRAPHICS_NEED(8);
  DrawSpritePart(args, self, false, "draw_sprite_part");
}

GRAPHICS_BUILTIN(F_DrawSpritePartExt) {
  GRAPHICS_NEED(12);
  DrawSpritePart(args, self, true, "draw_sprite_part_ext");
}

GRAPHICS_BUILTIN(F_DrawSpriteGeneral) {
  GRAPHICS_NEED(16);
  int32_t frame = 0;
  const CSprite* s = SpriteArg(args, self, &frame);
  if (s == nullptr || !BitmapOnly(*s, "draw_sprite_general")) return;
  const uint32_t colours[4] = {Graphics_ColourArg(args, 11), Graphics_ColourArg(args, 12), Graphics_ColourArg(args, 13),
                               Graphics_ColourArg(args, 14)};
  GR_Sprite_DrawGeneral(*s, frame, Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4), Arg_Float(args, 5),
                        Arg_Float(args, 6), Arg_Float(args, 7), Arg_Float(args, 8), Arg_Float(args, 9),
                        Arg_Float(args, 10), colours, Arg_Float(args, 15));
}

GRAPHICS_BUILTIN(F_DrawSpriteStretched) {
  GRAPHICS_NEED(6);
  int32_t frame = 0;
  if (const CSprite* s = SpriteArg(args, self, &frame)) {
    GR_Sprite_DrawStretched(*s, frame, Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4), Arg_Float(args, 5),
                            kWhite, Graphics_DrawAlpha());
  }
}

GRAPHICS_BUILTIN(F_DrawSpriteStretchedExt) {
  GRAPHICS_NEED(8);
  int32_t frame = 0;
  if (const CSprite* s = SpriteArg(args, self, &frame)) {
    GR_Sprite_DrawStretched(*s, frame, Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4), Arg_Float(args, 5),
                            Graphics_ColourArg(args, 6), Arg_Float(args, 7));
  }
}

void DrawSpriteTiled(RValue* args, CInstance* self, bool ext) {
  int32_t frame = 0;
  const CSprite* s = SpriteArg(args, self, &frame);
  if (s == nullptr) return;
  float w = 0, h = 0;
  RoomSize(&w, &h);
  GR_Sprite_DrawTiled(*s, frame, Arg_Float(args, 2), Arg_Float(args, 3), ext ? Arg_Float(args, 4) : 1.0f,
                      ext ? Arg_Float(args, 5) : 1.0f, true, true, 0, 0, w, h,
                      ext ? Graphics_ColourArg(args, 6) : kWhite, ext ? Arg_Float(args, 7) : Graphics_DrawAlpha());
}

GRAPHICS_BUILTIN(F_DrawSpriteTiled) {
  GRAPHICS_NEED(4);
  DrawSpriteTiled(args, self, false);
}

GRAPHICS_BUILTIN(F_DrawSpriteTiledExt) {
  GRAPHICS_NEED(8);
  DrawSpriteTiled(args, self, true);
}

GRAPHICS_BUILTIN(F_DrawSpritePos) {
  GRAPHICS_NEED(11);
  const CSprite* s = Sprite_Get(Arg_Int32(args, 0));
  if (s == nullptr) {
    Error_Report("Trying to draw non-existing sprite.", false);
    return;
  }
  if (!BitmapOnly(*s, "draw_sprite_pos")) return;
  GR_QuadCorners corners;
  for (int i = 0; i < 4; ++i) {
    corners.x[i] = Arg_Float(args, 2 + 2 * i);
    corners.y[i] = Arg_Float(args, 3 + 2 * i);
  }
  GR_Sprite_DrawPos(*s, Arg_Int32(args, 1), corners, kWhite, Arg_Float(args, 10));
}

GRAPHICS_BUILTIN(F_DrawSelf) {
  (void)argc, (void)args, (void)result;
  GR_InstanceImage image;
  const CSprite* s = InstanceImage(self, &image) ? Sprite_Get(image.sprite) : nullptr;
  if (s == nullptr) {
    Error_Report("Trying to draw non-existing sprite.", false);
    return;
  }
  GR_Sprite_SetDrawingInstance(self);
  GR_Sprite_Draw(*s, Real_TruncToInt32(std::floor(image.imageIndex)), image.x, image.y, image.xscale, image.yscale,
                 image.angle, image.blend, image.alpha);
  GR_Sprite_SetDrawingInstance(nullptr);
}

// ---------------------------------------------------------------------------
// Backgrounds: sprites (frame 0) in newer-layout games, backgrounds otherwise
// ---------------------------------------------------------------------------

struct BackgroundArg {
  const CSprite* sprite = nullptr;
  const CBackground* background = nullptr;
};
bool BackgroundOf(RValue* args, BackgroundArg* out) {
  const int32_t index = Arg_Int32(args, 0);
  if (NewLayout()) {
    out->sprite = Sprite_Get(index);
  } else {
    out->background = Background_Get(index);
  }
  if (out->sprite == nullptr && out->background == nullptr) {
    Error_Report("Trying to draw non-existing background.", false);
    return false;
  }
  return true;
}

GRAPHICS_BUILTIN(F_DrawBackground) {
  GRAPHICS_NEED(3);
  BackgroundArg b;
  if (!BackgroundOf(args, &b)) return;
  if (b.sprite != nullptr) return GR_Sprite_DrawSimple(*b.sprite, 0, Arg_Float(args, 1), Arg_Float(args, 2));
  GR_Background_Draw(*b.background, Arg_Float(args, 1), Arg_Float(args, 2));
}

GRAPHICS_BUILTIN(F_DrawBackgroundExt) {
  GRAPHICS_NEED(8);
  BackgroundArg b;
  if (!BackgroundOf(args, &b)) return;
  const float x = Arg_Float(args, 1), y = Arg_Float(args, 2), xs = Arg_Float(args, 3), ys = Arg_Float(args, 4),
              rot = Arg_Float(args, 5);
  const uint32_t colour = Graphics_ColourArg(args, 6);
  const float alpha = Arg_Float(args, 7);
  if (b.sprite != nullptr) return GR_Sprite_Draw(*b.sprite, 0, x, y, xs, ys, rot, colour, alpha);
  GR_Background_DrawExt(*b.background, x, y, xs, ys, rot, colour, alpha);
}

void DrawBackgroundPart(RValue* args, bool ext) {
  BackgroundArg b;
  if (!BackgroundOf(args, &b)) return;
  const float l = Arg_Float(args, 1), t = Arg_Float(args, 2), w = Arg_Float(args, 3), h = Arg_Float(args, 4),
              x = Arg_Float(args, 5), y = Arg_Float(args, 6);
  const float xs = ext ? Arg_Float(args, 7) : 1.0f, ys = ext ? Arg_Float(args, 8) : 1.0f;
  const uint32_t colour = ext ? Graphics_ColourArg(args, 9) : kWhite;
  const float alpha = ext ? Arg_Float(args, 10) : Graphics_DrawAlpha();
  if (b.sprite != nullptr) return GR_Sprite_DrawPart(*b.sprite, 0, l, t, w, h, x, y, xs, ys, colour, alpha);
  GR_Background_DrawPart(*b.background, l, t, w, h, x, y, xs, ys, colour, alpha);
}

GRAPHICS_BUILTIN(F_DrawBackgroundPart) {
  GRAPHICS_NEED(7);
  DrawBackgroundPart(args, false);
}

GRAPHICS_BUILTIN(F_DrawBackgroundPartExt) {
  GRAPHICS_NEED(11);
  DrawBackgroundPart(args, true);
}

GRAPHICS_BUILTIN(F_DrawBackgroundGeneral) {
  GRAPHICS_NEED(15);
  BackgroundArg b;
  if (!BackgroundOf(args, &b)) return;
  float v[10];
  for (int i = 0; i < 10; ++i) v[i] = Arg_Float(args, 1 + i);
  const uint32_t colours[4] = {Graphics_ColourArg(args, 11), Graphics_ColourArg(args, 12), Graphics_ColourArg(args, 13),
                               Graphics_ColourArg(args, 14)};
  const float alpha = Arg_Float(args, 15);
  if (b.sprite != nullptr) {
    return GR_Sprite_DrawGeneral(*b.sprite, 0, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], colours, alpha);
  }
  GR_Background_DrawGeneral(*b.background, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], colours, alpha);
}

void DrawBackgroundStretched(RValue* args, bool ext) {
  BackgroundArg b;
  if (!BackgroundOf(args, &b)) return;
  const float x = Arg_Float(args, 1), y = Arg_Float(args, 2), w = Arg_Float(args, 3), h = Arg_Float(args, 4);
  const uint32_t colour = ext ? Graphics_ColourArg(args, 5) : kWhite;
  const float alpha = ext ? Arg_Float(args, 6) : Graphics_DrawAlpha();
  if (b.sprite != nullptr) return GR_Sprite_DrawStretched(*b.sprite, 0, x, y, w, h, colour, alpha);
  GR_Background_DrawStretched(*b.background, x, y, w, h, colour, alpha);
}

GRAPHICS_BUILTIN(F_DrawBackgroundStretched) {
  GRAPHICS_NEED(5);
  DrawBackgroundStretched(args, false);
}

GRAPHICS_BUILTIN(F_DrawBackgroundStretchedExt) {
  GRAPHICS_NEED(7);
  DrawBackgroundStretched(args, true);
}

void DrawBackgroundTiled(RValue* args, bool ext) {
  BackgroundArg b;
  if (!BackgroundOf(args, &b)) return;
  const float x = Arg_Float(args, 1), y = Arg_Float(args, 2);
  const float xs = ext ? Arg_Float(args, 3) : 1.0f, ys = ext ? Arg_Float(args, 4) : 1.0f;
  const uint32_t colour = ext ? Graphics_ColourArg(args, 5) : kWhite;
  const float alpha = ext ? Arg_Float(args, 6) : Graphics_DrawAlpha();
  float w = 0, h = 0;
  RoomSize(&w, &h);
  if (b.sprite != nullptr)
    return GR_Sprite_DrawTiled(*b.sprite, 0, x, y, xs, ys, true, true, 0, 0, w, h, colour, alpha);
  GR_Background_DrawTiled(*b.background, x, y, xs, ys, true, true, 0, 0, w, h, colour, alpha);
}

GRAPHICS_BUILTIN(F_DrawBackgroundTiled) {
  GRAPHICS_NEED(3);
  DrawBackgroundTiled(args, false);
}

GRAPHICS_BUILTIN(F_DrawBackgroundTiledExt) {
  GRAPHICS_NEED(7);
  DrawBackgroundTiled(args, true);
}

// ---------------------------------------------------------------------------
// Vector-sprite shapes: this runner draws no vector sprites, so after the
// sprite check they do nothing (the collision test answers false).
// ---------------------------------------------------------------------------

bool ShapeSprite(RValue* args) {
  if (Sprite_Exists(Arg_Int32(args, 0))) return true;
  Error_Report("Trying to draw non-existing sprite.", false);
  return false;
}

GRAPHICS_BUILTIN(F_CollisionShape) {
  GRAPHICS_NEED(9);
  const bool hit = ShapeSprite(args) &&
                   GR_Sprite_ShapeCollision(*Sprite_Get(Arg_Int32(args, 0)), Arg_Int32(args, 1), Arg_Float(args, 2),
                                            Arg_Float(args, 3), Arg_Float(args, 4), Arg_Float(args, 5),
                                            Arg_Float(args, 6), Arg_Float(args, 7), Arg_Float(args, 8));
  ResultBool(result, hit);
}

GRAPHICS_BUILTIN(F_DrawShape) {
  GRAPHICS_NEED(12);
  if (!ShapeSprite(args)) return;
  GR_Sprite_DrawShape(*Sprite_Get(Arg_Int32(args, 0)), Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3),
                      Arg_Float(args, 4), Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7),
                      Arg_Float(args, 8), uint32_t(Arg_Int32(args, 9)), uint32_t(Arg_Int32(args, 10)),
                      Arg_Float(args, 11));
}

GRAPHICS_BUILTIN(F_DrawShapeString) {
  GRAPHICS_NEED(11);
  ShapeSprite(args);
}

static const BuiltinSpec kSprite[] = {
    {"draw_sprite", F_DrawSprite, 4, false},
    {"draw_sprite_ext", F_DrawSpriteExt, 9, true},
    {"draw_sprite_part", F_DrawSpritePart, 8, false},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12, true},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16, true},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6, false},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8, true},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4, false},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8, true},
    {"draw_sprite_pos", F_DrawSpritePos, 11, false},
    {"draw_self", F_DrawSelf, 0, false},
    {"draw_background", F_DrawBackground, 3, false},
    {"draw_background_ext", F_DrawBackgroundExt, 8, true},
    {"draw_background_part", F_DrawBackgroundPart, 7, false},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11, true},
    {"draw_background_general", F_DrawBackgroundGeneral, 15, true},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5, false},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7, true},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3, false},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7, true},
    {"collision_shape", F_CollisionShape, 9, true},
    {"draw_shape", F_DrawShape, 12, true},
    {"draw_shape_string", F_DrawShapeString, 11, true},
};

}  // namespace

GraphicsWorldSource& Graphics_WorldSource() { return g_world; }

void graphics_detail::RegisterSpriteFunctions() { Builtin_RegisterTable(kSprite); }
