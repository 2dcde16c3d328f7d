// The record of a skeleton sprite: loading its atlas and data from the
// sprite chunk or from files, drawing the posed slots and the draw calls of
// the skeleton builtins.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "graphics/draw.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "images/image_decode.h"
#include "skeleton/skeleton.h"
#include "skeleton_draw.h"
#include "skeleton_instance.h"
#include "world/instance.h"

// The seed of the skeleton texts' scrambling in the sprite chunk; the
// container writer (tools/containerwriter) uses the same value.
constexpr uint8_t kSkeletonScrambleSeed = 0x4B;

namespace {

std::string Unscramble(const uint8_t* bytes, uint32_t length) {
  std::string text(length, '\0');
  uint8_t key = kSkeletonScrambleSeed;
  for (uint32_t i = 0; i < length; ++i) {
    text[i] = char(uint8_t(bytes[i] - key));
    key = uint8_t(key * (key + 1));
  }
  return text;
}

// The page image carried in the sprite chunk, for the page callback.
struct ChunkPage {
  const uint8_t* bytes = nullptr;
  uint32_t length = 0, width = 0, height = 0;
};

int32_t TextureOfPng(const uint8_t* bytes, size_t length, int32_t* width, int32_t* height) {
  DecodedImage image;
  if (!PNG_Load(bytes, length, &image)) return -1;
  *width = image.width;
  *height = image.height;
  return GR_Texture_CreateFromData(image.width, image.height, reinterpret_cast<const uint8_t*>(image.pixels.data()),
                                   image.pixels.size() * 4);
}

void PageFromChunk(skel::AtlasPage& page, void* context) {
  const ChunkPage& chunk = *static_cast<const ChunkPage*>(context);
  int32_t w = 0, h = 0;
  page.texture = TextureOfPng(chunk.bytes, chunk.length, &w, &h);
  page.width = int32_t(chunk.width);
  page.height = int32_t(chunk.height);
}

void PageFromFile(skel::AtlasPage& page, void*) {
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadFile(page.name.c_str(), &length);
  if (bytes == nullptr) return;
  int32_t w = 0, h = 0;
  page.texture = TextureOfPng(bytes, length, &w, &h);
  if (page.texture >= 0) page.width = w, page.height = h;
  MEM_FREE(bytes);
}

std::string ReadWhole(const std::string& path, bool* found) {
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadFile(path.c_str(), &length);
  *found = bytes != nullptr;
  if (bytes == nullptr) return "";
  std::string text(reinterpret_cast<const char*>(bytes), length);
  MEM_FREE(bytes);
  return text;
}

}  // namespace

CSkeletonSprite::~CSkeletonSprite() {
  for (const skel::AtlasPage& page : atlas.pages) {
    if (page.texture >= 0 && page.ownsTexture) GR_Texture_Free(page.texture);
  }
}

bool CSkeletonSprite::LoadFromChunk(const uint8_t* json, uint32_t jsonLength, const uint8_t* atlasText,
                                    uint32_t atlasLength, const uint8_t* page, uint32_t pageLength, uint32_t pageWidth,
                                    uint32_t pageHeight) {
  ChunkPage chunk{page, pageLength, pageWidth, pageHeight};
  atlasRead = skel::Atlas_Read(Unscramble(atlasText, atlasLength), atlas, &error, PageFromChunk, &chunk);
  if (!atlasRead) return false;
  data = skel::SkeletonJson_Read(Unscramble(json, jsonLength), atlas, &error);
  return data != nullptr;
}

bool CSkeletonSprite::Load(const std::string& baseName, const std::string& folder) {
  bool haveAtlas = false, haveJson = false;
  const std::string atlasText = ReadWhole(folder + baseName + ".atlas", &haveAtlas);
  const std::string jsonText = ReadWhole(folder + baseName + ".json", &haveJson);
  if (!haveAtlas || !haveJson) return false;
  atlasRead = skel::Atlas_Read(atlasText, atlas, &error, PageFromFile, nullptr);
  if (!atlasRead) {
    DebugConsole()->Output("Error: %s\n", error.c_str());
    return false;
  }
  if (!atlas.regions.empty()) {
    const skel::AtlasRegion& r = atlas.regions[0];
    DebugConsole()->Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
    const skel::AtlasPage& p = atlas.pages[0];
    DebugConsole()->Output("First page name: %s, size: %d, %d\n", p.name.c_str(), p.width, p.height);
  }
  data = skel::SkeletonJson_Read(jsonText, atlas, &error);
  if (data == nullptr) {
    DebugConsole()->Output("Error: %s\n", error.c_str());
    return false;
  }
  DebugConsole()->Output("Default skin name: %s\n",
                         data->defaultSkin >= 0 ? data->skins[size_t(data->defaultSkin)].name.c_str() : "");
  return true;
}

bool CSkeletonSprite::LoadFromFile(const char* path) {
  const std::string p = path != nullptr ? path : "";
  const size_t dot = p.rfind('.');
  const size_t slash = p.find_last_of("\\/");
  const size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t baseEnd = dot == std::string::npos || dot < baseStart ? p.size() : dot;
  return Load(p.substr(baseStart, baseEnd - baseStart), p.substr(0, baseStart));
}

// ===========================================================================
// Drawing
// ===========================================================================

void Skeleton_DrawSlots(const skel::Skeleton& skeleton, uint32_t colour, float alpha) {
  const float cr = float(colour & 0xFF) / 255.0f, cg = float((colour >> 8) & 0xFF) / 255.0f;
  const float cb = float((colour >> 16) & 0xFF) / 255.0f;
  const float z = GR_D3D_GetDepth();
  std::vector<float> world, clippedPositions, clippedUVs;
  static const std::vector<uint16_t> kQuad = {1, 2, 3, 3, 0, 1};  // corners 2, 3, 4, 4, 1, 2
  static const std::vector<uint16_t> kNone;
  skel::SkeletonClipper clipper;
  int32_t clipEnd = -1;
  for (int32_t index : skeleton.drawOrder) {
    const skel::Slot& slot = skeleton.slots[size_t(index)];
    const skel::Attachment* a = slot.attachment;
    const bool drawn = a != nullptr &&
                       (a->kind == skel::AttachmentKind::Region || a->kind == skel::AttachmentKind::Mesh);
    const TextureSlot* page = drawn ? GR_Texture_GetSlot(a->texture) : nullptr;
    if (a != nullptr && a->kind == skel::AttachmentKind::Clipping) {
      // Clips the slots after it in drawing order, up to its end slot.
      skel::Slot_WorldVertices(skeleton, slot, world);
      clipper.Begin(world);
      clipEnd = a->endSlot;
    } else if (page != nullptr && page->texture != nullptr) {
      const GR_Texture texture = GR_Texture_DeviceHandle(page->texture);
      // Atlas coordinates cover the image; the device texture may be larger.
      const bool image = !a->deviceUVs;
      const float fu = image ? GR_Texture_GetWidthFraction(a->texture) : 1.0f;
      const float fv = image ? GR_Texture_GetHeightFraction(a->texture) : 1.0f;
      const skel::Colour& sc = slot.colour;
      const skel::Colour& kc = skeleton.colour;
      const uint32_t r = uint32_t(sc.r * kc.r * cr * 255), g = uint32_t(sc.g * kc.g * cg * 255);
      const uint32_t b = uint32_t(sc.b * kc.b * cb * 255), al = uint32_t(sc.a * kc.a * alpha * 255);
      const uint32_t argb = std::min(al, 255u) << 24 | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 |
                            std::min(b, 255u);
      skel::Slot_WorldVertices(skeleton, slot, world);
      const bool region = a->kind == skel::AttachmentKind::Region;
      const std::vector<uint16_t>& triangles = region ? kQuad : a->triangles;
      const float* uvs = region ? a->uvs : a->meshUVs.data();
      // Clipped triangles come as a plain list of their corners.
      const std::vector<float>* positions = &world;
      if (clipper.Active()) {
        clipper.Clip(world, uvs, triangles, clippedPositions, clippedUVs);
        positions = &clippedPositions;
        uvs = clippedUVs.data();
      }
      const std::vector<uint16_t>& order = clipper.Active() ? kNone : triangles;
      const size_t count = clipper.Active() ? clippedPositions.size() / 2 : order.size();
      auto* v = count > 0
                    ? static_cast<GR_VertexTextured*>(GR_Batch_Alloc(4, texture, GR_VERTEX_TEXTURED, int32_t(count)))
                    : nullptr;
      for (size_t i = 0; v != nullptr && i < count; ++i) {
        const size_t k = order.empty() ? i : order[i];
        v[i] = GR_VertexTextured{(*positions)[2 * k], (*positions)[2 * k + 1], z, argb,
                                 uvs[2 * k] * fu,     uvs[2 * k + 1] * fv};
      }
    }
    if (clipper.Active() && index == clipEnd) clipper.End();
  }
}

void Skeleton_DrawBounds(const skel::SkeletonBounds& bounds) {
  GR_Draw_Line(bounds.minX, bounds.minY, bounds.minX, bounds.maxY);
  GR_Draw_Line(bounds.minX, bounds.maxY, bounds.maxX, bounds.maxY);
  GR_Draw_Line(bounds.maxX, bounds.maxY, bounds.maxX, bounds.minY);
  GR_Draw_Line(bounds.maxX, bounds.minY, bounds.minX, bounds.minY);
  for (const skel::BoundsPolygon& p : bounds.polygons) {
    const size_t n = p.vertices.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      GR_Draw_Line(p.vertices[2 * i], p.vertices[2 * i + 1], p.vertices[2 * j], p.vertices[2 * j + 1]);
    }
  }
}

namespace {

// Track 0 plays the named animation (null: the first, from its start).
void ChooseAnimation(CSkeletonInstance& r, const char* name) {
  if (name != nullptr) {
    if (r.GetAnimationName(0) != name) r.SetAnimation(name);
  } else {
    r.SetAnimation(nullptr);
  }
}

void ChooseSkin(CSkeletonInstance& r, const char* name) {
  if (name != nullptr) {
    if (r.GetSkinName() != name) r.SetSkin(name);
  } else {
    r.SetSkin(nullptr);
  }
}

}  // namespace

void Skeleton_DrawWith(const CSkeletonSprite& sprite, const char* animation, const char* skin, int32_t frame, float x,
                       float y, float xscale, float yscale, float angle, uint32_t colour, float alpha,
                       CSkeletonInstance* record) {
  std::unique_ptr<CSkeletonInstance> temporary;
  if (record == nullptr) {
    temporary = std::make_unique<CSkeletonInstance>(&sprite);
    record = temporary.get();
  }
  if (record->skeleton == nullptr) return;
  ChooseAnimation(*record, animation);
  ChooseSkin(*record, skin);
  record->Update(frame, x, y, xscale, yscale, angle, nullptr);
  record->skeleton->UpdateWorldTransform(true);
  Skeleton_DrawSlots(*record->skeleton, colour, alpha);
}

void Skeleton_DrawTime(const CSkeletonSprite& sprite, const char* animation, const char* skin, float time, float x,
                       float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  CSkeletonInstance record(&sprite);
  if (record.skeleton == nullptr) return;
  if (animation == nullptr || !record.SetAnimation(animation)) record.SetAnimation(nullptr);
  record.SetSkin(skin);
  int32_t frame = 0;
  const skel::TrackEntry* t = record.state.Track(0);
  if (t != nullptr && t->animation != nullptr && t->animation->duration > 0) {
    frame = int32_t(time / t->animation->duration * float(record.GetFrameCount(0)) + 0.5f);
  }
  record.dirty = true;
  record.Update(frame, x, y, xscale, yscale, angle, nullptr);
  Skeleton_DrawSlots(*record.skeleton, colour, alpha);
}

void Skeleton_DrawInstance(const CSkeletonInstance& source, const char* animation, const char* skin, int32_t frame,
                           float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  std::unique_ptr<CSkeletonInstance> copy = CSkeletonInstance::CopyFrom(source);
  if (copy->skeleton == nullptr) return;
  if (animation == nullptr || !copy->SetAnimation(animation)) copy->SetAnimation(nullptr);
  copy->SetSkin(skin);
  copy->Update(frame, x, y, xscale, yscale, angle, nullptr);
  for (size_t i = 0; i < source.skeleton->slots.size(); ++i) {
    const skel::Attachment* a = source.skeleton->slots[i].attachment;
    copy->SetAttachment(source.data->slots[i].name.c_str(), a != nullptr ? a->name.c_str() : nullptr, true);
  }
  copy->skeleton->UpdateWorldTransform(true);
  Skeleton_DrawSlots(*copy->skeleton, colour, alpha);
}

void Skeleton_DrawCollision(const CSkeletonSprite& sprite, const char* animation, int32_t frame, float x, float y,
                            float xscale, float yscale, float angle) {
  CSkeletonInstance record(&sprite);
  if (record.skeleton == nullptr) return;
  if (animation == nullptr || !record.SetAnimation(animation)) record.SetAnimation(nullptr);
  record.dirty = true;
  record.Update(frame, x, y, xscale, yscale, angle, nullptr);
  Skeleton_DrawBounds(record.bounds);
}

// ===========================================================================
// The sprite module's side
// ===========================================================================

CSkeletonSprite* Skeleton_SpriteRecord(const CSprite& sprite) {
  return sprite.kind == SPRITE_KIND_SKELETON && sprite.skeleton != nullptr ? sprite.skeleton.get() : nullptr;
}

void Skeleton_LoadFromChunk(CSprite& sprite, const ChunkView& body) {
  const Container& file = body.Data();
  auto record = std::make_shared<CSkeletonSprite>();
  const uint8_t* json = file.Bytes(sprite.skeletonJsonOffset, sprite.skeletonJsonLength);
  const uint8_t* atlas = file.Bytes(sprite.skeletonAtlasOffset, sprite.skeletonAtlasLength);
  const uint8_t* page = file.Bytes(sprite.skeletonPageOffset, sprite.skeletonPageLength);
  if (!record->LoadFromChunk(json, sprite.skeletonJsonLength, atlas, sprite.skeletonAtlasLength, page,
                             sprite.skeletonPageLength, sprite.skeletonPageWidth, sprite.skeletonPageHeight)) {
    DebugConsole()->Output("Skeleton sprite %s does not read: %s\n", sprite.name != nullptr ? sprite.name : "",
                           record->error.c_str());
    return;
  }
  sprite.skeleton = std::move(record);
}

bool Skeleton_LoadFile(CSprite& sprite, const char* jsonPath) {
  auto record = std::make_shared<CSkeletonSprite>();
  if (!record->LoadFromFile(jsonPath) || !record->IsValid()) return false;
  sprite.skeleton = std::move(record);
  sprite.kind = SPRITE_KIND_SKELETON;
  sprite.numFrames = SPRITE_SKELETON_FRAMES;
  return true;
}

void Skeleton_DrawSprite(const CSprite& sprite, int32_t frame, float, float, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) {
  const CSkeletonSprite* record = Skeleton_SpriteRecord(sprite);
  if (record == nullptr || !record->IsValid()) return;
  CInstance* instance = Skeleton_DrawingInstance();
  // Only the instance's own sprite is posed by its record.
  if (instance != nullptr && Sprite_Get(instance->sprite_index) != &sprite) instance = nullptr;
  if (CSkeletonInstance* r = Skeleton_InstanceRecord(instance); r != nullptr && r->skeleton != nullptr) {
    SkeletonRecordUse use(r);  // its events may change the sprite
    r->Update(frame, x, y, xscale, yscale, angle, instance);
    Skeleton_DrawSlots(*r->skeleton, colour, alpha);
    if (r->drawCollision) Skeleton_DrawBounds(r->bounds);
    return;
  }
  Skeleton_DrawWith(*record, nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
}
