#include "physics_particle_draw.h"

#include <algorithm>
#include <cmath>

#include "assets/sprite.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "physics_particles.h"
#include "physics_world.h"

namespace {

constexpr int32_t kTriangleList = 4;
constexpr int32_t kParticlesPerBatch = 1000;  // 6,000 vertices

struct Corner {
  float x, y, u, v;
};

}  // namespace

void PhysicsParticles_Draw(PhysicsWorld& world, const ParticleDraw& draw) {
  const CSprite* sprite = Sprite_Get(draw.sprite);
  if (sprite == nullptr || sprite->numFrames <= 0) return;
  int32_t frame = draw.frame % sprite->numFrames;
  if (frame < 0) frame += sprite->numFrames;
  const int32_t handle = GR_SpriteFrame_Handle(*sprite, frame);
  const GR_TextureRef ref = GR_TextureHandle_Resolve(handle);
  if (ref.kind == GR_TextureRef::None) return;

  // The frame's rectangle relative to a particle, and its texture corners.
  float left = -float(sprite->xOrigin), top = -float(sprite->yOrigin);
  float width = float(sprite->width), height = float(sprite->height);
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (ref.kind == GR_TextureRef::Entry) {
    const TexturePageEntry& e = *ref.entry;
    const TextureD3D* page = GR_Texture_GetD3D(ref.id);
    const float pw = page != nullptr && page->width > 0 ? float(page->width) : 1.0f;
    const float ph = page != nullptr && page->height > 0 ? float(page->height) : 1.0f;
    width = e.targetWidth != 0 ? float(e.targetWidth) : 1.0f;
    height = e.targetHeight != 0 ? float(e.targetHeight) : 1.0f;
    left += float(e.targetX);
    top += float(e.targetY);
    u0 = float(e.sourceX) / pw, v0 = float(e.sourceY) / ph;
    u1 = float(e.sourceX + e.sourceWidth) / pw, v1 = float(e.sourceY + e.sourceHeight) / ph;
  }
  Corner corners[6] = {{left, top, u0, v0},
                       {left + width, top, u1, v0},
                       {left + width, top + height, u1, v1},
                       {left + width, top + height, u1, v1},
                       {left, top + height, u0, v1},
                       {left, top, u0, v0}};
  if (draw.extended) {
    const float radians = draw.angle * 3.1415927f / 180.0f;
    const bool rotate = std::fabs(radians) >= 0.001f;
    const float c = std::cos(radians), s = std::sin(radians);
    for (Corner& k : corners) {
      k.x *= draw.xscale;
      k.y *= draw.yscale;
      // Counter-clockwise on screen (y grows downwards).
      if (rotate) {
        const float x = k.x * c + k.y * s, y = -k.x * s + k.y * c;
        k.x = x, k.y = y;
      }
    }
  }
  const double alpha = std::clamp(double(draw.alpha), 0.0, 1.0);

  PhysicsParticles& particles = *world.particles;
  const float inverse = world.Inverse();
  int32_t inBatch = 0;
  for (int32_t i = 0; i < particles.Count(); ++i) {
    const PhysicsParticle& p = *particles.At(i);
    if (p.flags != 0 && (p.flags & draw.typeMask) == 0) continue;
    if (draw.category != 0 && draw.category != p.category) continue;
    if (inBatch == 0 && !GR_Primitive_Begin(kTriangleList, handle)) return;
    const float px = p.position.x * inverse, py = p.position.y * inverse;
    const uint32_t colour = draw.extended ? draw.colour
                                          : uint32_t(p.red) | (uint32_t(p.green) << 8) | (uint32_t(p.blue) << 16);
    const double a = draw.extended ? alpha : p.alpha / 255.0;
    for (const Corner& k : corners) GR_Primitive_VertexTextureColour(px + k.x, py + k.y, k.u, k.v, colour, a);
    if (++inBatch == kParticlesPerBatch) {
      GR_Primitive_End();
      inBatch = 0;
    }
  }
  if (inBatch > 0) GR_Primitive_End();
}
