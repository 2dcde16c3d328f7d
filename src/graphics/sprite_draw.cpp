#include "graphics/draw/sprites.h"

#include <algorithm>
#include <cmath>

#include "content_scissor.h"
#include "core/diagnostics.h"
#include "graphics/draw/images.h"
#include "graphics/draw/primitives.h"
#include "graphics/draw/quads.h"
#include "graphics/pipeline.h"

namespace {

int32_t WrapFrame(int32_t frame, int32_t count) {
  int32_t f = frame % count;
  return f < 0 ? f + count : f;
}

bool Bitmap(const CSprite& sprite) { return sprite.kind == SPRITE_KIND_BITMAP; }

const GR_SpriteKindDrawer* g_kindDrawers[3] = {};

// The drawer of a vector or skeleton sprite; null for bitmap sprites and
// kinds without drawer.
const GR_SpriteKindDrawer* KindDrawer(const CSprite& sprite) {
  return sprite.kind > 0 && sprite.kind < 3 ? g_kindDrawers[sprite.kind] : nullptr;
}

void ReportFailure(const CSprite& sprite) {
  DebugConsole()->Output("Error attempting to draw sprite %s\n", sprite.name != nullptr ? sprite.name : "");
}

// Whether a circle of radius r around (cx, cy) reaches bounds `b`.
bool Reaches(const GR_Rect& b, double cx, double cy, double r) {
  return r >= b.top - cy && r >= cy - b.bottom && r >= b.left - cx && r >= cx - b.right;
}

// Whether it reaches the view bounds.
bool Visible(double cx, double cy, double r) {
  GR_ViewBounds_Update();
  return Reaches(GR_ViewBounds(), cx, cy, r);
}

// The radius that culls a scaled sprite.
double ScaledCullRadius(const CSprite& sprite, float xscale, float yscale) {
  return std::max(std::fabs(double(sprite.cullRadius) * xscale), std::fabs(double(sprite.cullRadius) * yscale));
}

// Culling by the sprite's radius, unscaled and scaled (never in 3D).
bool Culled(const CSprite& sprite, float x, float y) {
  return !GR_SkipViewCulling() && !Visible(x, y, sprite.cullRadius);
}
bool CulledScaled(const CSprite& sprite, float x, float y, float xscale, float yscale) {
  return !GR_D3D_Get3DMode() && !GR_SkipViewCulling() && !Visible(x, y, ScaledCullRadius(sprite, xscale, yscale));
}

// Unturned, a sprite covers its scaled box; a long thin one (a band drawn
// thousands of pixels wide) has a circle far larger than that box.
bool CulledBox(const CSprite& sprite, float x, float y, float xscale, float yscale) {
  const float x0 = x - float(sprite.xOrigin) * xscale, x1 = x + float(sprite.width - sprite.xOrigin) * xscale;
  const float y0 = y - float(sprite.yOrigin) * yscale, y1 = y + float(sprite.height - sprite.yOrigin) * yscale;
  return GR_ViewBounds_Misses(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

}  // namespace

bool GR_Sprite_FrameImage(const CSprite& sprite, int32_t frame, GR_Image* image) {
  if (sprite.numFrames <= 0) return false;
  const size_t f = size_t(WrapFrame(frame, sprite.numFrames));
  *image = GR_Image{};
  if (sprite.ownsPageEntries) {
    if (f < sprite.ownPageEntries.size()) image->entry = &sprite.ownPageEntries[f];
  } else if (sprite.bitmaps.empty()) {
    if (f < sprite.pageEntries.size() && sprite.pageEntries[f] != 0) {
      image->entry = GR_PageEntry_AtOffset(sprite.pageEntries[f]);
    }
  }
  if (image->entry == nullptr && f < sprite.textureIds.size()) image->texture = sprite.textureIds[f];
  return image->entry != nullptr || image->texture >= 0;
}

namespace {
CInstance* g_drawingInstance = nullptr;
}  // namespace

void GR_Sprite_SetDrawingInstance(CInstance* instance) { g_drawingInstance = instance; }
CInstance* GR_Sprite_DrawingInstance() { return g_drawingInstance; }

void GR_Sprite_SetKindDrawer(int32_t kind, const GR_SpriteKindDrawer* drawer) {
  if (kind > 0 && kind < 3) g_kindDrawers[kind] = drawer;
}

void GR_Sprite_DrawShape(const CSprite& sprite, int32_t item, int32_t depth, int32_t clipDepth, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, uint32_t addColour, float alpha) {
  const GR_SpriteKindDrawer* d = KindDrawer(sprite);
  if (d != nullptr && d->drawShape != nullptr) {
    d->drawShape(sprite, item, depth, clipDepth, x, y, xscale, yscale, angle, colour, addColour, alpha);
  }
}

bool GR_Sprite_ShapeCollision(const CSprite& sprite, int32_t item, float x, float y, float angle, float xscale,
                              float yscale, float px, float py) {
  const GR_SpriteKindDrawer* d = KindDrawer(sprite);
  return d != nullptr && d->shapeCollision != nullptr &&
         d->shapeCollision(sprite, item, x, y, angle, xscale, yscale, px, py);
}

void GR_Sprite_Draw(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                    uint32_t colour, float alpha) {
  if (const GR_SpriteKindDrawer* d = KindDrawer(sprite); d != nullptr && d->draw != nullptr) {
    return d->draw(sprite, frame, float(sprite.xOrigin), float(sprite.yOrigin), x, y, xscale, yscale, angle, colour,
                   alpha);
  }
  if (sprite.numFrames <= 0 || !Bitmap(sprite) || CulledScaled(sprite, x, y, xscale, yscale) ||
      (angle == 0 && CulledBox(sprite, x, y, xscale, yscale)))
    return;
  GR_Image image;
  const bool drawn = GR_Sprite_FrameImage(sprite, frame, &image) &&
                     GR_Image_DrawExt(image, float(sprite.xOrigin), float(sprite.yOrigin), x, y, xscale, yscale,
                                      GR_DegreesToQuadRadians(angle), colour, alpha);
  if (!drawn) ReportFailure(sprite);
}

void GR_Sprite_DrawSimple(const CSprite& sprite, int32_t frame, float x, float y) {
  if (const GR_SpriteKindDrawer* d = KindDrawer(sprite); d != nullptr && d->draw != nullptr) {
    return d->draw(sprite, frame, float(sprite.xOrigin), float(sprite.yOrigin), x, y, 1, 1, 0, 0xFFFFFF,
                   float(GR_Draw_GetAlpha()));
  }
  if (sprite.numFrames <= 0 || !Bitmap(sprite) || Culled(sprite, x, y)) return;
  GR_Image image;
  const bool drawn = GR_Sprite_FrameImage(sprite, frame, &image) &&
                     GR_Image_Draw(image, x - float(sprite.xOrigin), y - float(sprite.yOrigin));
  if (!drawn) ReportFailure(sprite);
}

const GR_SpriteRun::Frame* GR_SpriteRun::Resolve(Frame& f, int32_t spriteIndex, int32_t frame) {
  f = Frame{generation_, spriteIndex, frame, nullptr, nullptr, GR_EntryQuad{}};
  const CSprite* sprite = Sprite_Get(spriteIndex);
  GR_Image image;
  // Vector and skeleton sprites, frames without image or in textures of
  // their own, and pages not in use are the general drawers' to handle.
  if (sprite != nullptr && Bitmap(*sprite) && GR_Sprite_FrameImage(*sprite, frame, &image) && image.entry != nullptr &&
      GR_EntryQuad_Resolve(image.entry, &f.quad)) {
    f.sprite = sprite;
    f.entry = image.entry;
    f.xOrigin = float(sprite->xOrigin), f.yOrigin = float(sprite->yOrigin);
    f.cullRadius = sprite->cullRadius;
  }
  return f.sprite != nullptr ? &f : nullptr;
}

const GR_SpriteRun::View& GR_SpriteRun::CurrentView() {
  if (view_.generation != generation_) {
    GR_ViewBounds_Update();
    const GR_Rect& b = GR_ViewBounds();
    view_ = View{generation_,   GR_SkipViewCulling(), GR_D3D_Get3DMode(), double(b.left),
                 double(b.top), double(b.right),      double(b.bottom),   {}};
    GR_EntryQuad_PlainColours(view_.plainColours);
  }
  return view_;
}

bool GR_SpriteRun::Reaches(const View& view, double cx, double cy, double r) {
  return r >= view.top - cy && r >= cy - view.bottom && r >= view.left - cx && r >= cx - view.right;
}

bool GR_SpriteRun::DrawSimple(int32_t spriteIndex, int32_t frame, float x, float y) {
  const Frame* f = Find(spriteIndex, frame);
  if (f == nullptr) return false;
  const View& view = CurrentView();
  if (!view.skipCulling && !Reaches(view, x, y, f->cullRadius)) return true;
  // A large picture (a backdrop) is drawn the general way, which may hold it
  // to the part of it that shows.
  const bool drawn = GR_ContentScissor_MayHold(f->quad.width * f->quad.height)
                         ? GR_Texture_DrawTPE(f->entry, x - f->xOrigin, y - f->yOrigin)
                         : GR_EntryQuad_DrawPlain(f->quad, x - f->xOrigin, y - f->yOrigin, view.plainColours);
  if (!drawn) ReportFailure(*f->sprite);
  return true;
}

bool GR_SpriteRun::Draw(int32_t spriteIndex, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                        uint32_t colour, float alpha) {
  const Frame* f = Find(spriteIndex, frame);
  if (f == nullptr) return false;
  const CSprite& sprite = *f->sprite;
  const View& view = CurrentView();
  if (!view.mode3d && !view.skipCulling && !Reaches(view, x, y, ScaledCullRadius(sprite, xscale, yscale))) {
    return true;
  }
  const float xOrigin = float(sprite.xOrigin), yOrigin = float(sprite.yOrigin);
  const float radians = GR_DegreesToQuadRadians(angle);
  const bool drawn =
      GR_ContentScissor_MayHold(std::fabs(f->quad.width * f->quad.height * xscale * yscale))
          ? GR_Texture_DrawTPEExt(f->entry, xOrigin, yOrigin, x, y, xscale, yscale, radians, colour, alpha)
          : GR_EntryQuad_DrawExt(f->quad, xOrigin, yOrigin, x, y, xscale, yscale, radians, colour, alpha);
  if (!drawn) ReportFailure(sprite);
  return true;
}

void GR_Sprite_DrawStretched(const CSprite& sprite, int32_t frame, float x, float y, float width, float height,
                             uint32_t colour, float alpha) {
  if (sprite.numFrames <= 0 || width <= 0 || height <= 0 || sprite.width <= 0 || sprite.height <= 0) return;
  if (const GR_SpriteKindDrawer* d = KindDrawer(sprite); d != nullptr && d->draw != nullptr) {
    return d->draw(sprite, frame, 0, 0, x, y, width / float(sprite.width), height / float(sprite.height), 0, colour,
                   alpha);
  }
  if (!Bitmap(sprite)) return;
  GR_Image image;
  const bool drawn =
      GR_Sprite_FrameImage(sprite, frame, &image) &&
      GR_Image_DrawExt(image, 0, 0, x, y, width / float(sprite.width), height / float(sprite.height), 0, colour, alpha);
  if (!drawn) ReportFailure(sprite);
}

void GR_Sprite_DrawPart(const CSprite& sprite, int32_t frame, float left, float top, float width, float height, float x,
                        float y, float xscale, float yscale, uint32_t colour, float alpha) {
  if (sprite.numFrames <= 0 || !Bitmap(sprite)) return;
  GR_Image image;
  const bool drawn = GR_Sprite_FrameImage(sprite, frame, &image) &&
                     GR_Image_DrawPart(image, left, top, width, height, x, y, xscale, yscale, colour, alpha);
  if (!drawn) ReportFailure(sprite);
}

void GR_Sprite_DrawGeneral(const CSprite& sprite, int32_t frame, float left, float top, float width, float height,
                           float x, float y, float xscale, float yscale, float angle, const uint32_t colours[4],
                           float alpha) {
  if (sprite.numFrames <= 0 || !Bitmap(sprite)) return;
  const float a = GR_DegreesToQuadRadians(angle);
  if (!GR_SkipViewCulling()) {
    // The part's centre, turned with it; the radius of its diagonal.
    const double m = std::max(xscale, yscale);
    const double r = std::sqrt(double(width) * width + double(height) * height) * m * 0.5;
    const double cx = x + (std::cos(a) * width * 0.5 + std::sin(a) * height * 0.5) * m;
    const double cy = y - (std::sin(a) * width * 0.5 - std::cos(a) * height * 0.5) * m;
    if (!Visible(cx, cy, r)) return;
  }
  GR_Image image;
  const bool drawn = GR_Sprite_FrameImage(sprite, frame, &image) &&
                     GR_Image_DrawGeneral(image, left, top, width, height, x, y, xscale, yscale, a, colours, alpha);
  if (!drawn) ReportFailure(sprite);
}

void GR_Sprite_DrawPos(const CSprite& sprite, int32_t frame, const GR_QuadCorners& corners, uint32_t colour,
                       float alpha) {
  if (sprite.numFrames <= 0 || !Bitmap(sprite)) return;
  GR_Image image;
  // Only frames on texture pages have the four-point drawer.
  const bool drawn = GR_Sprite_FrameImage(sprite, frame, &image) && image.entry != nullptr &&
                     GR_Texture_DrawTPEPos(image.entry, corners, colour, alpha);
  if (!drawn) ReportFailure(sprite);
}

void GR_Sprite_DrawTiled(const CSprite& sprite, int32_t frame, float x, float y, float xscale, float yscale, bool tileX,
                         bool tileY, float regionLeft, float regionTop, float regionWidth, float regionHeight,
                         uint32_t colour, float alpha) {
  if (const GR_SpriteKindDrawer* d = KindDrawer(sprite); d != nullptr && d->drawTiled != nullptr) {
    return d->drawTiled(sprite, frame, x, y, xscale, yscale, tileX, tileY, regionLeft, regionTop, regionWidth,
                        regionHeight, colour, alpha);
  }
  if (sprite.numFrames <= 0 || !Bitmap(sprite)) return;
  GR_Image image;
  const bool drawn = GR_Sprite_FrameImage(sprite, frame, &image) &&
                     GR_Image_DrawTiled(image, float(sprite.xOrigin), float(sprite.yOrigin), x, y, xscale, yscale,
                                        tileX, tileY, regionLeft, regionTop, regionWidth, regionHeight, colour, alpha);
  if (!drawn) ReportFailure(sprite);
}
