#include "content_scissor.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "graphics/draw.h"
#include "graphics/pipeline.h"
#include "graphics/pipeline/shader.h"

namespace {

// The texels of a page a bit stands for, a side: one, as the pictures of a
// page lie side by side, and a block across a picture's edge would take in
// its neighbour's texels.
constexpr int32_t kBlock = 1;

// A picture's box found (ShowingBox), kept with its page.
struct FoundBox {
  int32_t texels[4];
  bool alphaAlone, shows;
  int32_t box[4];
};

// Whether every texel of a picture is opaque, found once (GR_PageContent_Opaque).
struct FoundOpaque {
  int32_t texels[4];
  bool opaque;
};

// Which texels of a page are not transparent black, which have an alpha
// that is not 0, and which are wholly opaque; the boxes of its pictures
// found so far.
struct PageContent {
  int32_t columns = 0, rows = 0;
  std::vector<uint64_t> anyBits, alphaBits, opaqueBits;
  std::vector<FoundBox> found;
  std::vector<FoundOpaque> foundOpaque;
  static void Mark(std::vector<uint64_t>& bits, size_t at) { bits[at / 64] |= uint64_t{1} << (at % 64); }
  static bool Bit(const std::vector<uint64_t>& bits, size_t at) { return (bits[at / 64] >> (at % 64)) & 1u; }
  bool Shows(bool alphaAlone, int32_t column, int32_t row) const {
    return Bit(alphaAlone ? alphaBits : anyBits, size_t(row) * size_t(columns) + size_t(column));
  }
};
std::unordered_map<const TextureD3D*, PageContent> g_pages;
bool g_enabled = true;
int64_t g_held = 0;

// Read back from the device the first time: null where it cannot be (no
// device copy yet, or one kept compressed).
PageContent* ContentOf(const TextureD3D& texture) {
  if (const auto it = g_pages.find(&texture); it != g_pages.end()) return &it->second;
  GraphicsDevice* device = GR_D3D_Device();
  int32_t w = 0, h = 0;
  if (device == nullptr || texture.device == 0 || texture.renderTarget || texture.compressed ||
      !device->GetTextureSize(texture.device, &w, &h) || w < 1 || h < 1)
    return nullptr;
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  if (!device->ReadTexture(texture.device, pixels.data())) return nullptr;
  PageContent c;
  c.columns = (w + kBlock - 1) / kBlock, c.rows = (h + kBlock - 1) / kBlock;
  c.anyBits.assign((size_t(c.columns) * size_t(c.rows) + 63) / 64, 0);
  c.alphaBits = c.anyBits;
  c.opaqueBits = c.anyBits;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = pixels.data() + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
      if (row[x] == 0) continue;
      const size_t at = size_t(y / kBlock) * size_t(c.columns) + size_t(x / kBlock);
      PageContent::Mark(c.anyBits, at);
      if ((row[x] >> 24) != 0) PageContent::Mark(c.alphaBits, at);
      if ((row[x] >> 24) == 0xFF) PageContent::Mark(c.opaqueBits, at);
    }
  }
  return &g_pages.emplace(&texture, std::move(c)).first->second;
}

// The box of the texels (left, top, right, bottom) that may change the
// destination (whose alpha is not 0, or alphaAlone false, that are not
// transparent black), a texel more each way, inside them; false when none.
bool FindShowingBox(const PageContent& c, bool alphaAlone, const int32_t texels[4], int32_t box[4]) {
  const int32_t c0 = std::max(texels[0] / kBlock, 0), r0 = std::max(texels[1] / kBlock, 0);
  const int32_t c1 = std::min((texels[2] - 1) / kBlock, c.columns - 1);
  const int32_t r1 = std::min((texels[3] - 1) / kBlock, c.rows - 1);
  int32_t left = c1 + 1, top = r1 + 1, right = c0 - 1, bottom = r0 - 1;
  for (int32_t row = r0; row <= r1; ++row)
    for (int32_t column = c0; column <= c1; ++column)
      if (c.Shows(alphaAlone, column, row)) {
        left = std::min(left, column), right = std::max(right, column);
        top = std::min(top, row), bottom = std::max(bottom, row);
      }
  if (right < left) return false;
  box[0] = std::max(texels[0], left * kBlock - 1), box[1] = std::max(texels[1], top * kBlock - 1);
  box[2] = std::min(texels[2], (right + 1) * kBlock + 1), box[3] = std::min(texels[3], (bottom + 1) * kBlock + 1);
  return true;
}

bool ShowingBox(PageContent& c, bool alphaAlone, const int32_t texels[4], int32_t box[4]) {
  for (const FoundBox& f : c.found)
    if (f.alphaAlone == alphaAlone && std::equal(texels, texels + 4, f.texels)) {
      std::copy(f.box, f.box + 4, box);
      return f.shows;
    }
  FoundBox f{{texels[0], texels[1], texels[2], texels[3]}, alphaAlone, false, {0, 0, 0, 0}};
  f.shows = FindShowingBox(c, alphaAlone, texels, f.box);
  c.found.push_back(f);
  std::copy(f.box, f.box + 4, box);
  return f.shows;
}

bool AllOpaque(const PageContent& c, const int32_t texels[4]) {
  if (texels[0] < 0 || texels[1] < 0 || texels[2] > c.columns || texels[3] > c.rows || texels[2] <= texels[0] ||
      texels[3] <= texels[1])
    return false;
  for (int32_t row = texels[1]; row < texels[3]; ++row)
    for (int32_t column = texels[0]; column < texels[2]; ++column)
      if (!PageContent::Bit(c.opaqueBits, size_t(row) * size_t(c.columns) + size_t(column))) return false;
  return true;
}

// The part of a quad's box of positions over texels `part` of its picture.
void PartOfQuad(const float quad[4], const float texels[4], const int32_t part[4], float out[4]) {
  const float sx = (quad[2] - quad[0]) / (texels[2] - texels[0]), sy = (quad[3] - quad[1]) / (texels[3] - texels[1]);
  out[0] = quad[0] + (float(part[0]) - texels[0]) * sx, out[2] = quad[0] + (float(part[2]) - texels[0]) * sx;
  out[1] = quad[1] + (float(part[1]) - texels[1]) * sy, out[3] = quad[1] + (float(part[3]) - texels[1]) * sy;
}

void Hull(const float a[4], const float b[4], float out[4]) {
  out[0] = std::min(a[0], b[0]), out[1] = std::min(a[1], b[1]);
  out[2] = std::max(a[2], b[2]), out[3] = std::max(a[3], b[3]);
}

// Whether a source alpha of 0 alone leaves the destination as it was,
// whatever the source's colour: the source weighed by its alpha (or the
// saturated alpha, no more than it), the destination by one or one minus
// the source's alpha, for the colour and (blended apart) the alpha.
bool AlphaAloneKeepsDestination() {
  const CRenderStateManager& rs = GR_RenderStates();
  const auto keeps = [](uint32_t source, uint32_t destination) {
    return (source == 5 || source == 11) && (destination == 2 || destination == 6);
  };
  return keeps(rs.GetRenderState(GR_RS_SRCBLEND), rs.GetRenderState(GR_RS_DESTBLEND)) &&
         (rs.GetRenderState(GR_RS_SEPALPHAENABLE) == 0 ||
          keeps(rs.GetRenderState(GR_RS_SRCBLENDALPHA), rs.GetRenderState(GR_RS_DESTBLENDALPHA)));
}

}  // namespace

bool GR_KeepsDestinationWhereClear() {
  const CRenderStateManager& rs = GR_RenderStates();
  const auto keeps = [](uint32_t source, uint32_t destination) {
    return source != 12 && source != 13 && (destination == 2 || destination == 4 || destination == 6);
  };
  if (rs.GetRenderState(GR_RS_BLENDENABLE) == 0 || rs.GetRenderState(GR_RS_FOGENABLE) != 0 ||
      rs.GetRenderState(GR_RS_STENCILENABLE) != 0 || Shader_Active() != nullptr || GR_GetCornerIdEnabled())
    return false;
  if (rs.GetRenderState(GR_RS_ZENABLE) != 0 && rs.GetRenderState(GR_RS_ZWRITEENABLE) != 0) return false;
  if (!keeps(rs.GetRenderState(GR_RS_SRCBLEND), rs.GetRenderState(GR_RS_DESTBLEND))) return false;
  return rs.GetRenderState(GR_RS_SEPALPHAENABLE) == 0 ||
         keeps(rs.GetRenderState(GR_RS_SRCBLENDALPHA), rs.GetRenderState(GR_RS_DESTBLENDALPHA));
}

bool GR_OpaqueSourceReplacesDestination() {
  const CRenderStateManager& rs = GR_RenderStates();
  // Zero or one minus the source's alpha for the destination, the source's
  // alpha or one for the source: with an alpha of one, the source alone.
  const auto replaces = [](uint32_t source, uint32_t destination) {
    return (source == 2 || source == 5) && (destination == 1 || destination == 6);
  };
  if (rs.GetRenderState(GR_RS_FOGENABLE) != 0 || rs.GetRenderState(GR_RS_STENCILENABLE) != 0 ||
      rs.GetRenderState(GR_RS_ZENABLE) != 0 || rs.GetRenderState(GR_RS_ALPHATESTENABLE) != 0 ||
      (rs.GetRenderState(GR_RS_COLORWRITEENABLE) & 0xF) != 0xF || Shader_Active() != nullptr ||
      Shader_Requested() != nullptr || GR_GetCornerIdEnabled() || GR_D3D_Get3DMode())
    return false;
  if (rs.GetRenderState(GR_RS_BLENDENABLE) == 0) return true;
  return replaces(rs.GetRenderState(GR_RS_SRCBLEND), rs.GetRenderState(GR_RS_DESTBLEND)) &&
         (rs.GetRenderState(GR_RS_SEPALPHAENABLE) == 0 ||
          replaces(rs.GetRenderState(GR_RS_SRCBLENDALPHA), rs.GetRenderState(GR_RS_DESTBLENDALPHA)));
}

bool GR_PageContent_Opaque(const TextureSlot& slot, const int32_t texels[4]) {
  PageContent* content = slot.texture != nullptr ? ContentOf(*slot.texture) : nullptr;
  if (content == nullptr) return false;
  for (const FoundOpaque& f : content->foundOpaque)
    if (std::equal(texels, texels + 4, f.texels)) return f.opaque;
  const FoundOpaque f{{texels[0], texels[1], texels[2], texels[3]}, AllOpaque(*content, texels)};
  content->foundOpaque.push_back(f);
  return f.opaque;
}

void GR_PageContent_Forget(const TextureD3D* texture) { g_pages.erase(texture); }
void GR_PageContent_ForgetAll() { g_pages.clear(); }
void GR_ContentScissor_SetEnabled(bool on) { g_enabled = on; }
int64_t GR_ContentScissor_HeldCount() { return g_held; }

GR_ContentScissor::GR_ContentScissor(const TextureSlot& slot, const float texels[4], const float first[4],
                                     const float last[4]) {
  GraphicsDevice* device = GR_D3D_Device();
  if (!g_enabled || device == nullptr || slot.texture == nullptr || !(texels[2] > texels[0]) ||
      !(texels[3] > texels[1]) || device->GetRenderTarget() == GR_BACK_BUFFER || GR_D3D_Get3DMode() ||
      !GR_KeepsDestinationWhereClear())
    return;
  const float z = GR_D3D_GetDepth();
  float whole[4], drawn[4], one[4];
  Hull(first, last, whole);
  if (!GR_Batch_MapBox(whole, z, drawn) || !GR_Batch_MapBox(first, z, one)) return;
  // A texel a pixel or more each way: the first level of the texture alone
  // is sampled.
  if (one[2] - one[0] < texels[2] - texels[0] || one[3] - one[1] < texels[3] - texels[1]) return;
  const GR_Viewport& v = GR_GetViewport();
  const float vx0 = float(v.x), vy0 = float(v.y), vx1 = float(v.x + v.width), vy1 = float(v.y + v.height);
  const auto area = [&](const float b[4]) {
    return std::max(0.0f, std::min(b[2], vx1) - std::max(b[0], vx0)) *
           std::max(0.0f, std::min(b[3], vy1) - std::max(b[1], vy0));
  };
  const float pixels = area(drawn);
  if (pixels < GR_CONTENT_SCISSOR_LEAST_PIXELS) return;
  PageContent* content = ContentOf(*slot.texture);
  if (content == nullptr) return;
  // A texel past the picture's edges too: at an edge, a sample may take
  // the texel of the picture beside it on the page.
  const int32_t wholeTexels[4] = {int32_t(std::floor(texels[0])) - 1, int32_t(std::floor(texels[1])) - 1,
                                  int32_t(std::ceil(texels[2])) + 1, int32_t(std::ceil(texels[3])) + 1};
  int32_t part[4];
  int32_t box[4] = {0, 0, 0, 0};  // nothing shows: nothing drawn
  if (ShowingBox(*content, AlphaAloneKeepsDestination(), wholeTexels, part)) {
    float a[4], b[4], units[4], shows[4];
    PartOfQuad(first, texels, part, a);
    PartOfQuad(last, texels, part, b);
    Hull(a, b, units);
    if (!GR_Batch_MapBox(units, z, shows)) return;
    // Pixels whose centres (whole numbers here) lie in the box, a pixel more.
    const float x0 = std::floor(shows[0]) - 1, y0 = std::floor(shows[1]) - 1;
    const float x1 = std::ceil(shows[2]) + 1, y1 = std::ceil(shows[3]) + 1;
    const float kept[4] = {x0, y0, x1, y1};
    if (area(kept) * 4 > pixels * 3) return;  // spares little
    box[0] = int32_t(std::max(x0, vx0)), box[1] = int32_t(std::max(y0, vy0));
    box[2] = int32_t(std::max(std::min(x1, vx1), float(box[0])));
    box[3] = int32_t(std::max(std::min(y1, vy1), float(box[1])));
  }
  GR_Batch_Flush();
  device->SetDrawScissor(box);
  on_ = true;
  ++g_held;
}

GR_ContentScissor::~GR_ContentScissor() {
  if (!on_) return;
  GR_Batch_Flush();
  if (GraphicsDevice* device = GR_D3D_Device()) device->SetDrawScissor(nullptr);
}
