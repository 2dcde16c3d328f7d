// Large draws of a page's picture held to the part of it that shows.
//
// A picture drawn unturned with a blend that leaves the destination as it
// was where the source is transparent black changes no pixel whose samples
// all take transparent black texels. A large such draw (a backdrop across
// the view, mostly empty sky) may change only the pixels over the box of its
// picture's texels that are not transparent black, a texel more each way (a
// filtered sample reaches half a texel past its centre): it is drawn alone,
// the device's draw scissor held to those pixels. Its texels and vertices,
// and so every pixel it writes, stay as they were; the rasteriser only
// leaves out pixels that would have kept their colour.
#pragma once

#include <cstdint>

#include "graphics/texture.h"

// Less than this many pixels drawn: a draw of its own costs more than the
// pixels it would spare.
inline constexpr float GR_CONTENT_SCISSOR_LEAST_PIXELS = 32768;

// Whether a drawer that places its quads itself (the room's sprite run)
// should hand a picture drawn over a box of this many units to the general
// drawers, which may hold it: nearly every sprite is turned away by this one
// multiply, and only pictures that a view showing a unit as at most two
// pixels a side would not hold either.
inline bool GR_ContentScissor_MayHold(float units) { return units * 4 >= GR_CONTENT_SCISSOR_LEAST_PIXELS; }

// Whether the blend and the state now leave the destination as it was
// where the source is transparent black: a source factor of the source's
// alpha, colour or less, and a destination factor of one, or one minus the
// source's alpha or colour; nothing that writes depth or stencil, fog or a
// game shader changes that.
bool GR_KeepsDestinationWhereClear();

// Whether the state now draws an opaque source as it is, whatever lies
// under it: blending off, or a source factor of one or the source's alpha
// and a destination factor of zero or one minus it (for the alpha too);
// every colour channel written, and no depth, stencil or alpha test, fog,
// corner ids, 3D or game shader that could keep or change a pixel.
bool GR_OpaqueSourceReplacesDestination();

// Whether every texel of the box (left, top, right, bottom) of the slot's
// page is wholly opaque; false when the page cannot be read back.
bool GR_PageContent_Opaque(const TextureSlot& slot, const int32_t texels[4]);

// What is known of a texture's texels goes (written, copied into, freed).
void GR_PageContent_Forget(const TextureD3D* texture);
void GR_PageContent_ForgetAll();
// Tests turn the scissor off to draw the same pictures whole, and count the
// draws it held.
void GR_ContentScissor_SetEnabled(bool on);
int64_t GR_ContentScissor_HeldCount();

// While it stands, the batch's draws of the picture (texels left, top,
// right, bottom of the slot's texture) over the boxes of positions `first`
// to `last` (x0, y0, x1, y1, the quads of a row or grid of tiles, the same
// picture in each) are held to the pixels of its texels that show. Nothing
// changes when that spares little, the draw is small, scaled down (a
// mipmap may sample past the margin) or turned, or goes into the back
// buffer.
class GR_ContentScissor {
 public:
  GR_ContentScissor() = default;  // holds nothing
  GR_ContentScissor(const TextureSlot& slot, const float texels[4], const float first[4], const float last[4]);
  ~GR_ContentScissor();  // draws the batch and takes the scissor away
  GR_ContentScissor(const GR_ContentScissor&) = delete;
  GR_ContentScissor& operator=(const GR_ContentScissor&) = delete;

 private:
  bool on_ = false;
};
