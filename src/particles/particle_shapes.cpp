// The 14 built-in shapes: textures made at start-up from the coverage maps
// our shape tool draws (white, the shape in the alpha channel), and the
// game file's embedded images of the same names, drawn in their place.
#include <cstdint>

#include "graphics/texture.h"
#include "particle_draw.h"

#include "particle_shapes.inc"

namespace {

constexpr int32_t kSide = 64;
static_assert(sizeof(kParticleShapeCoverage) == PARTICLE_SHAPE_COUNT * kSide * kSide);

const char* const kShapeNames[PARTICLE_SHAPE_COUNT] = {
    "pt_shape_pixel",     "pt_shape_disk",  "pt_shape_square", "pt_shape_line",  "pt_shape_star",
    "pt_shape_circle",    "pt_shape_ring",  "pt_shape_sphere", "pt_shape_flare", "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke",  "pt_shape_snow"};

int32_t g_textures[PARTICLE_SHAPE_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t g_imageHandles[PARTICLE_SHAPE_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

}  // namespace

// Textures made before are forgotten, not freed: a new graphics start has
// freed every texture already.
void Particle_CreateShapeTextures() {
  for (int32_t i = 0; i < PARTICLE_SHAPE_COUNT; ++i) {
    g_textures[i] = GR_Texture_CreateFromAlpha(kSide, kSide, kParticleShapeCoverage[i]);
  }
}

void Particle_FreeShapeTextures() {
  for (int32_t& id : g_textures) {
    if (id >= 0 && GR_Texture_Exists(id)) GR_Texture_Free(id);
    id = -1;
  }
}

void Particle_ForgetShapeImages() {
  for (int32_t& handle : g_imageHandles) handle = -1;
}

void Particle_FindShapeImages() {
  for (int32_t i = 0; i < PARTICLE_SHAPE_COUNT; ++i) {
    const EmbeddedImage* image = EmbeddedImage_Find(kShapeNames[i], true);
    g_imageHandles[i] = image != nullptr ? image->texture : -1;
  }
}

const uint8_t* Particle_ShapeCoverage(int32_t shape) {
  return shape >= 0 && shape < PARTICLE_SHAPE_COUNT ? kParticleShapeCoverage[shape] : nullptr;
}

ParticleShapeImage Particle_ShapeImage(int32_t shape) {
  ParticleShapeImage out;
  if (shape < 0 || shape >= PARTICLE_SHAPE_COUNT) return out;
  // The handle is resolved at each use: pages are bound after the lookup.
  const GR_TextureRef image = g_imageHandles[shape] >= 0 ? GR_TextureHandle_Resolve(g_imageHandles[shape])
                                                         : GR_TextureRef{};
  if (image.kind == GR_TextureRef::Entry) {
    out.entry = image.entry;
  } else if (g_textures[shape] >= 0) {
    if (const TextureD3D* texture = GR_Texture_GetD3D(g_textures[shape])) out.texture = texture->device;
  }
  return out;
}
