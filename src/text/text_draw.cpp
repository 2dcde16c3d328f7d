// Drawing laid-out text: each line placed by the alignment, each glyph a
// quad written straight into the batch (sprite fonts draw sprite frames).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/sprite.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "text/font.h"
#include "text/text.h"

namespace {

constexpr float kAngleThreshold = 0.001f;
constexpr float kPi = 3.1415927f;

// How one line is drawn.
struct LineStyle {
  float xscale = 1, yscale = 1;
  float angle = 0;        // degrees
  bool rotated = false;   // the rotated corner layout (and pen direction)
  bool gradient = false;  // four colours across the line, else `colour`
  uint32_t colour = 0;    // engine colour
  uint32_t colours[4] = {};  // colour 1 to 4
  float alpha = 1;
  bool quadScalesOnlyWithEntry = false;  // the plain colour form
  bool penUnscaled = false;
};

// The texture of a font that is not a sprite font: its entry's page, else
// its own texture; -1 for neither.
int32_t FontTexture(const CFontKD& font, const TexturePageEntry** entry) {
  *entry = font.PageEntry();
  if (*entry != nullptr) return (*entry)->texturePage;
  return font.ownTexture;
}

// False when the batch gives no room: the line stops there.
bool GlyphQuad(const CFontKD& font, int32_t texture, const TexturePageEntry* entry, const FontGlyph& g, float px,
               float py, float xs, float ys, float c, float s, bool rotated, uint32_t argb) {
  const TextureSlot* slot = GR_Texture_GetSlot(texture);
  if (slot == nullptr) return false;
  const float b = font.border, w = g.width, h = g.height, o = g.offset;
  GR_QuadCorners q;
  if (!rotated) {
    const float left = px + o * xs - b, top = py - b, right = px + o * xs + w * xs + b, bottom = py + h * ys + b;
    q = GR_QuadCorners{{left, right, right, left}, {top, top, bottom, bottom}};
  } else {
    const float ox = px + xs * c * o, oy = py - xs * s * o;
    const float ax = w * xs * c, ay = -w * xs * s, dx = h * ys * s, dy = h * ys * c;
    q = GR_QuadCorners{{ox - b, ox + ax - b, ox + ax + dx + b, ox + dx + b},
                       {oy - b, oy + ay - b, oy + ay + dy + b, oy + dy + b}};
  }
  const float tw = slot->texelWidth, th = slot->texelHeight;
  float u0, v0, u1, v1;
  if (entry != nullptr) {
    u0 = (entry->sourceX + g.x - b) * tw, v0 = (entry->sourceY + g.y - b) * th;
    u1 = (entry->sourceX + g.x + w + b) * tw, v1 = (entry->sourceY + g.y + h + b) * th;
  } else {
    u0 = g.x * tw, v0 = g.y * th, u1 = (g.x + w) * tw, v1 = (g.y + h) * th;
  }
  const uint32_t colours[4] = {argb, argb, argb, argb};
  return GR_Texture_EmitQuad(texture, q, u0, v0, u1, v1, colours, true);
}

void DrawSpriteFontLine(CFontKD& font, float x, float y, const char32_t* line, const LineStyle& style, float c,
                        float s, int32_t total) {
  const CSprite* sprite = Sprite_Get(font.sprite);
  if (sprite == nullptr) return;
  float px = x, py = y;
  int32_t t = 0;
  for (; *line != 0; ++line) {
    const FontGlyph* g = font.GetGlyph(*line);
    if (g == nullptr) continue;
    const float step = float(g->shift) * style.xscale;
    if (g->code != 32) {
      const float ox = px + style.xscale * c * g->offset, oy = py - style.xscale * s * g->offset;
      if (style.gradient) {
        const float a0 = total != 0 ? float(t) / float(total) : 0, a1 = total != 0 ? float(t + g->shift) / float(total) : 0;
        const uint32_t colours[4] = {Colour_Merge(style.colours[0], style.colours[1], a0),
                                     Colour_Merge(style.colours[0], style.colours[1], a1),
                                     Colour_Merge(style.colours[3], style.colours[2], a1),
                                     Colour_Merge(style.colours[3], style.colours[2], a0)};
        GR_Sprite_DrawGeneral(*sprite, g->width, 0, 0, float(sprite->width), float(sprite->height), ox, oy, style.xscale,
                              style.yscale, style.angle, colours, style.alpha);
      } else {
        GR_Sprite_Draw(*sprite, g->width, ox, oy, style.xscale, style.yscale, style.rotated ? style.angle : 0,
                       style.colour, style.alpha);
      }
    }
    t += g->shift;
    px += step * c;
    py -= step * s;
  }
}

// Glyphs wholly outside the view's culling bounds are not drawn, as sprites
// outside them are not: a long text costs what it shows. The test is loose
// (a circle around the pen that holds the glyph's quad in every form), so
// what is drawn is what was drawn before. A line that runs straight to the
// right stops once its pen has passed the view's right or lies wholly above
// or below it, where no later glyph can reach the view.
class GlyphCulling {
 public:
  GlyphCulling(const CFontKD& font, const LineStyle& style, float step)
      : on_(!GR_SkipViewCulling() && !GR_D3D_Get3DMode()),
        straight_(!style.rotated && step > 0 && font.ShiftsForward()),
        scale_(std::max({std::fabs(style.xscale), std::fabs(style.yscale), 1.0f})),
        border_(2.0 * std::fabs(font.border) + 1.0),
        widest_((font.WidestReach() + border_) * scale_) {
    if (!on_) return;
    GR_ViewBounds_Update();
    bounds_ = GR_ViewBounds();
  }
  bool Outside(const FontGlyph& g, float px, float py) const {
    if (!on_) return false;
    // Far from the view no glyph reaches it; near it, this glyph's reach.
    if (Beyond(widest_, px, py)) return true;
    return Beyond((std::abs(int(g.offset)) + std::abs(int(g.width)) + std::abs(int(g.height)) + border_) * scale_, px, py);
  }
  // Whether no glyph after one outside at (px, py) can be drawn.
  bool RestOutside(float px, float py) const {
    return on_ && straight_ && (widest_ < px - bounds_.right || widest_ < bounds_.top - py || widest_ < py - bounds_.bottom);
  }

 private:
  bool Beyond(double r, float px, float py) const {
    return r < bounds_.top - py || r < py - bounds_.bottom || r < bounds_.left - px || r < px - bounds_.right;
  }

  bool on_;
  bool straight_;  // unturned, the pen only moving right
  double scale_;
  double border_;
  double widest_;  // the most any glyph of the font reaches from the pen
  GR_Rect bounds_{};
};

// One line at pen (x, y) in the given style.
void DrawLine(CFontKD& font, float x, float y, const char32_t* line, const LineStyle& style) {
  const float radians = style.rotated ? style.angle * kPi / 180.0f : 0.0f;
  const float c = style.rotated ? std::cos(radians) : 1.0f, s = style.rotated ? std::sin(radians) : 0.0f;
  const int32_t total = style.gradient ? font.StringWidth(line) : 0;
  if (font.IsSpriteFont()) return DrawSpriteFontLine(font, x, y, line, style, c, s, total);
  const TexturePageEntry* entry = nullptr;
  const int32_t texture = FontTexture(font, &entry);
  if (texture < 0) return;
  const uint32_t argb = Colour_ToARGB(style.colour, style.alpha);
  const bool unscaled = style.gradient && style.penUnscaled;
  const GlyphCulling culling(font, style, unscaled ? 1.0f : style.xscale);
  float px = x, py = y;
  int32_t t = 0;
  for (; *line != 0; ++line) {
    // Measured first: a TrueType glyph enters the cache only when drawn.
    const FontGlyph* measured = font.Metrics(*line);
    if (measured == nullptr) continue;
    if (culling.Outside(*measured, px, py)) {
      if (culling.RestOutside(px, py)) return;
      t += measured->shift;
      const float step = unscaled ? float(measured->shift) : float(measured->shift) * style.xscale;
      px += step * c, py -= step * s;
      continue;
    }
    const FontGlyph* g = font.GetGlyph(*line);
    if (!style.gradient) {
      if (!GlyphQuad(font, texture, entry, *g, px, py, style.xscale, style.yscale, c, s, style.rotated, argb)) return;
      const float step = float(g->shift) * style.xscale;
      px += step * c, py -= step * s;
      continue;
    }
    const float a0 = total != 0 ? float(t) / float(total) : 0, a1 = total != 0 ? float(t + g->shift) / float(total) : 0;
    const uint32_t colours[4] = {Colour_Merge(style.colours[0], style.colours[1], a0),
                                 Colour_Merge(style.colours[0], style.colours[1], a1),
                                 Colour_Merge(style.colours[3], style.colours[2], a1),
                                 Colour_Merge(style.colours[3], style.colours[2], a0)};
    const float qx = style.quadScalesOnlyWithEntry && entry == nullptr ? 1 : style.xscale;
    const float qy = style.quadScalesOnlyWithEntry && entry == nullptr ? 1 : style.yscale;
    const float gx = style.rotated ? px + style.xscale * c * g->offset : px + g->offset;
    const float gy = style.rotated ? py - style.xscale * s * g->offset : py;
    if (entry != nullptr)
      GR_Texture_DrawTPEGeneral(entry, g->x, g->y, g->width, g->height, gx, gy, qx, qy, radians, colours, style.alpha);
    else
      GR_Texture_DrawGeneral(texture, g->x, g->y, g->width, g->height, gx, gy, qx, qy, radians, colours, style.alpha);
    t += g->shift;
    const float step = style.penUnscaled ? float(g->shift) : float(g->shift) * style.xscale;
    px += step * c, py -= step * s;
  }
}

// Every form: split, align, then each line along the line step.
void DrawText(float x, float y, const char* text, int32_t separation, int32_t width, const LineStyle& style,
              bool transformed) {
  const TextLines& lines = Text_Layout(text, width);
  if (lines.Count() == 0) return;
  CFontKD& font = *Text_WorkingFont();
  if (separation < 0) separation = font.GetHeight();
  const int32_t count = int32_t(lines.Count());
  const int32_t hAlign = Text_GetHAlign(), vAlign = Text_GetVAlign();
  if (!transformed) {
    if (vAlign == 1) y -= float((separation * count) / 2);
    else if (vAlign == 2) y -= float(separation * count);
    for (size_t i = 0; i < lines.Count(); ++i, y += float(separation)) {
      const char32_t* line = lines.Line(i);
      if (*line == 0) continue;
      int32_t offset = 0;
      if (hAlign == 1) offset = -(font.StringWidth(line) / 2);
      else if (hAlign == 2) offset = -font.StringWidth(line);
      DrawLine(font, x + float(offset), y, line, style);
    }
    return;
  }
  const float radians = style.angle * kPi / 180.0f;
  const float s = std::sin(radians), c = std::cos(radians);
  const float stepX = s * style.yscale * float(separation), stepY = c * style.yscale * float(separation);
  if (vAlign == 1) x -= stepX * float(count) / 2, y -= stepY * float(count) / 2;
  else if (vAlign == 2) x -= stepX * float(count), y -= stepY * float(count);
  for (size_t i = 0; i < lines.Count(); ++i, x += stepX, y += stepY) {
    const char32_t* line = lines.Line(i);
    if (*line == 0) continue;
    float v = 0;
    if (hAlign == 1) v = -(float(font.StringWidth(line)) * style.xscale * 0.5f);
    else if (hAlign == 2) v = -(float(font.StringWidth(line)) * style.xscale);
    DrawLine(font, x + c * v, y - s * v, line, style);
  }
}

LineStyle Plain(const CFontKD& font) {
  LineStyle style;
  style.xscale = font.xScale, style.yscale = font.yScale;
  style.colour = GR_Draw_GetColour() & 0xFFFFFF;
  style.alpha = float(GR_Draw_GetAlpha());
  return style;
}

LineStyle Transformed(float xscale, float yscale, float angle) {
  LineStyle style;
  style.xscale = xscale, style.yscale = yscale, style.angle = angle;
  style.rotated = std::fabs(angle) >= kAngleThreshold;
  style.colour = GR_Draw_GetColour() & 0xFFFFFF;
  style.alpha = float(GR_Draw_GetAlpha());
  return style;
}

void SetGradient(LineStyle* style, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  style->gradient = true;
  style->colours[0] = c1, style->colours[1] = c2, style->colours[2] = c3, style->colours[3] = c4;
  style->alpha = alpha;
}

}  // namespace

void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width) {
  DrawText(x, y, text, separation, width, Plain(*Text_WorkingFont()), false);
}

void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle) {
  DrawText(x, y, text, separation, width, Transformed(xscale, yscale, angle), true);
}

void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1,
                     uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  LineStyle style = Plain(*Text_WorkingFont());
  SetGradient(&style, c1, c2, c3, c4, alpha);
  style.quadScalesOnlyWithEntry = true;
  style.penUnscaled = true;
  DrawText(x, y, text, separation, width, style, false);
}

void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha) {
  LineStyle style = Transformed(xscale, yscale, angle);
  style.rotated = true;  // the colour form always turns by its angle
  SetGradient(&style, c1, c2, c3, c4, alpha);
  DrawText(x, y, text, separation, width, style, true);
}
