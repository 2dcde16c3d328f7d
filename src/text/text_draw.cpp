// Drawing laid-out text: each line placed by the alignment, each glyph a
// quad written straight into the batch (sprite fonts draw sprite frames).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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
  float angle = 0;           // degrees
  bool rotated = false;      // the rotated corner layout (and pen direction)
  bool gradient = false;     // four colours across the line, else `colour`
  uint32_t colour = 0;       // engine colour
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

// A glyph's texture coordinates (left, top, right, bottom) in its font's
// image.
struct GlyphUVs {
  float u0, v0, u1, v1;
};
[[gnu::always_inline]] inline GlyphUVs UVsOf(const CFontKD& font, const TextureSlot& slot,
                                             const TexturePageEntry* entry, const FontGlyph& g) {
  const float b = font.border, w = g.width, h = g.height;
  const float tw = slot.texelWidth, th = slot.texelHeight;
  if (entry != nullptr) {
    return {(entry->sourceX + g.x - b) * tw, (entry->sourceY + g.y - b) * th, (entry->sourceX + g.x + w + b) * tw,
            (entry->sourceY + g.y + h + b) * th};
  }
  return {g.x * tw, g.y * th, (g.x + w) * tw, (g.y + h) * th};
}

// An unturned glyph's quad from the pen: its left side (the glyph's offset)
// and its width and height, scaled.
struct GlyphSides {
  float offset, width, height;
};
GlyphSides SidesOf(const FontGlyph& g, float xs, float ys) {
  const float w = g.width, h = g.height, o = g.offset;
  return {o * xs, w * xs, h * ys};
}

bool EmitGlyph(int32_t texture, const GR_QuadCorners& q, const GlyphUVs& uv, uint32_t argb) {
  const uint32_t colours[4] = {argb, argb, argb, argb};
  return GR_Texture_EmitQuad(texture, q, uv.u0, uv.v0, uv.u1, uv.v1, colours, true);
}

// An unturned glyph's quad at pen (px, py), its font's border around it.
[[gnu::always_inline]] inline bool EmitUnturnedGlyph(int32_t texture, float border, const GlyphSides& sides,
                                                     const GlyphUVs& uv, float px, float py, uint32_t argb) {
  const float b = border;
  const float left = px + sides.offset - b, top = py - b, right = px + sides.offset + sides.width + b,
              bottom = py + sides.height + b;
  return EmitGlyph(texture, GR_QuadCorners{{left, right, right, left}, {top, top, bottom, bottom}}, uv, argb);
}

// False when the batch gives no room: the line stops there.
bool GlyphQuad(const CFontKD& font, int32_t texture, const TexturePageEntry* entry, const FontGlyph& g, float px,
               float py, float xs, float ys, float c, float s, bool rotated, uint32_t argb) {
  const TextureSlot* slot = GR_Texture_GetSlot(texture);
  if (slot == nullptr) return false;
  const GlyphUVs uv = UVsOf(font, *slot, entry, g);
  if (!rotated) return EmitUnturnedGlyph(texture, font.border, SidesOf(g, xs, ys), uv, px, py, argb);
  const float b = font.border, w = g.width, h = g.height, o = g.offset;
  const float ox = px + xs * c * o, oy = py - xs * s * o;
  const float ax = w * xs * c, ay = -w * xs * s, dx = h * ys * s, dy = h * ys * c;
  const GR_QuadCorners q{{ox - b, ox + ax - b, ox + ax + dx + b, ox + dx + b},
                         {oy - b, oy + ay - b, oy + ay + dy + b, oy + dy + b}};
  return EmitGlyph(texture, q, uv, argb);
}

void DrawSpriteFontLine(CFontKD& font, float x, float y, const char32_t* line, const LineStyle& style, float c, float s,
                        int32_t total) {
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
        const float a0 = total != 0 ? float(t) / float(total) : 0,
                    a1 = total != 0 ? float(t + g->shift) / float(total) : 0;
        const uint32_t colours[4] = {
            Colour_Merge(style.colours[0], style.colours[1], a0), Colour_Merge(style.colours[0], style.colours[1], a1),
            Colour_Merge(style.colours[3], style.colours[2], a1), Colour_Merge(style.colours[3], style.colours[2], a0)};
        GR_Sprite_DrawGeneral(*sprite, g->width, 0, 0, float(sprite->width), float(sprite->height), ox, oy,
                              style.xscale, style.yscale, style.angle, colours, style.alpha);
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
  // The most a glyph's quad reaches from the pen, in every form.
  double Reach(const FontGlyph& g) const {
    return (std::abs(int(g.offset)) + std::abs(int(g.width)) + std::abs(int(g.height)) + border_) * scale_;
  }
  // Far from the view no glyph reaches it; near it, this glyph's reach
  // (worked out only there, or kept).
  bool Outside(const FontGlyph& g, float px, float py) const {
    return on_ && (Beyond(widest_, px, py) || Beyond(Reach(g), px, py));
  }
  bool Outside(double reach, float px, float py) const {
    return on_ && (Beyond(widest_, px, py) || Beyond(reach, px, py));
  }
  // Whether no glyph after one outside at (px, py) can be drawn.
  bool RestOutside(float px, float py) const {
    return on_ && straight_ &&
           (widest_ < px - bounds_.right || widest_ < bounds_.top - py || widest_ < py - bounds_.bottom);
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

// ---------------------------------------------------------------------------
// A line drawn again
//
// The game draws a name nine times a frame: in the outline colour at the
// eight neighbouring pixels, then in its own colour. Each draw is the same
// line of the same font at the same scale, only the pen elsewhere; a text of
// several lines is drawn so line after line, nine times over. What each
// glyph gives every such draw (its advance, how far its quad may reach, the
// sides of its quad from the pen, its texture coordinates) is worked out
// when a line is drawn a second time among the last few lines drawn and kept
// while it is drawn again; each draw places the kept glyphs from its own pen
// by the same sums a draw glyph by glyph makes, so it writes the same
// vertices. Kept only for plain lines (unturned, in one colour) of fonts
// whose glyphs stay put: a TrueType font's glyphs come and go in its cache
// as they are drawn, and a sprite font draws sprite frames.

struct KeptGlyph {
  float step;    // the pen's advance
  double reach;  // for the culling
  GlyphSides sides;
  GlyphUVs uv;
};

class KeptLines {
 public:
  // The kept glyphs of `line` drawn so, or null: the first time it is drawn
  // so among the last lines noted (it is noted, and kept if it is drawn
  // again before it leaves them), and for any line that is not kept.
  const std::vector<KeptGlyph>* For(const CFontKD& font, int32_t texture, const TexturePageEntry* entry,
                                    const char32_t* line, const LineStyle& style, const GlyphCulling& culling) {
    if (style.gradient || style.rotated || font.IsTrueType() || font.IsSpriteFont()) return nullptr;
    const TextureSlot* slot = GR_Texture_GetSlot(texture);
    if (slot == nullptr) return nullptr;
    size_t length = 0;
    while (line[length] != 0 && length <= kLongestKept) ++length;
    if (length > kLongestKept) return nullptr;  // a banner: drawn glyph by glyph
    const Key key{&font,
                  font.glyphs.data(),
                  font.glyphs.size(),
                  CFontKD::Changes(),
                  texture,
                  entry != nullptr,
                  entry != nullptr ? entry->sourceX : int16_t(0),
                  entry != nullptr ? entry->sourceY : int16_t(0),
                  std::bit_cast<uint32_t>(slot->texelWidth),
                  std::bit_cast<uint32_t>(slot->texelHeight),
                  std::bit_cast<uint32_t>(font.border),
                  std::bit_cast<uint32_t>(style.xscale),
                  std::bit_cast<uint32_t>(style.yscale)};
    // The line noted last first: a name's nine draws find it at once.
    for (size_t turn = 0; turn < kNoted; ++turn) {
      Noted& noted = noted_[(last_ + kNoted - turn) % kNoted];
      if (!(noted.key == key) || noted.text.compare(0, std::u32string::npos, line, length) != 0) continue;
      if (!noted.prepared) {
        for (const char32_t* c = line; *c != 0; ++c) {
          const FontGlyph* g = font.Metrics(*c);  // the glyph drawn, of such a font
          if (g == nullptr) continue;
          noted.glyphs.push_back({float(g->shift) * style.xscale, culling.Reach(*g),
                                  SidesOf(*g, style.xscale, style.yscale), UVsOf(font, *slot, entry, *g)});
        }
        noted.prepared = true;
      }
      return &noted.glyphs;
    }
    last_ = (last_ + 1) % kNoted;  // in place of the line noted longest ago
    Noted& noted = noted_[last_];
    noted.key = key;
    noted.text.assign(line, length);
    noted.glyphs.clear();
    noted.prepared = false;
    return nullptr;
  }

 private:
  // The longest line kept: a name is at most 64 characters.
  static constexpr size_t kLongestKept = 256;
  // How many lines are noted: each line of a text of up to so many lines
  // drawn again is found.
  static constexpr size_t kNoted = 8;
  // What the kept glyphs were worked out from (reals by their bits).
  struct Key {
    const CFontKD* font = nullptr;
    const FontGlyph* glyphs = nullptr;
    size_t glyphCount = 0;
    uint64_t fontChanges = 0;
    int32_t texture = -1;
    bool onEntry = false;
    int16_t entryX = 0, entryY = 0;
    uint32_t texelWidth = 0, texelHeight = 0, border = 0, xscale = 0, yscale = 0;
    bool operator==(const Key&) const = default;
  };
  struct Noted {
    Key key;
    std::u32string text;
    bool prepared = false;
    std::vector<KeptGlyph> glyphs;
  };
  std::array<Noted, kNoted> noted_;
  size_t last_ = 0;
};
KeptLines g_keptLines;

// A kept line at pen (px, py), as DrawLine draws it glyph by glyph.
void DrawKeptLine(const std::vector<KeptGlyph>& glyphs, int32_t texture, float border, float px, float py, float c,
                  float s, uint32_t argb, const GlyphCulling& culling) {
  for (const KeptGlyph& k : glyphs) {
    if (culling.Outside(k.reach, px, py)) {
      if (culling.RestOutside(px, py)) return;
    } else if (!EmitUnturnedGlyph(texture, border, k.sides, k.uv, px, py, argb)) {
      return;
    }
    px += k.step * c, py -= k.step * s;
  }
}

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
  if (const std::vector<KeptGlyph>* kept = g_keptLines.For(font, texture, entry, line, style, culling))
    return DrawKeptLine(*kept, texture, font.border, x, y, c, s, argb, culling);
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
    const uint32_t colours[4] = {
        Colour_Merge(style.colours[0], style.colours[1], a0), Colour_Merge(style.colours[0], style.colours[1], a1),
        Colour_Merge(style.colours[3], style.colours[2], a1), Colour_Merge(style.colours[3], style.colours[2], a0)};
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

void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha) {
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
