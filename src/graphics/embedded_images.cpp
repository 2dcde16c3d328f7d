// The game file's "EMBI" chunk: named texture-page entries that replace the
// particle system's built-in shapes.
#include "graphics/texture.h"

#include <cstring>
#include <string>
#include <vector>


namespace {

struct Named {
  std::string name;
  uint32_t entryOffset;
};
std::vector<Named> g_embedded;
// What Find hands out; rebuilt by each call.
EmbeddedImage g_found;

}  // namespace

bool EmbeddedImages_Load(const ChunkView& chunk) {
  EmbeddedImages_Clear();
  if (chunk.U32(0) != 1) return false;
  const uint32_t count = chunk.Count(4, 8);
  std::vector<Named> loaded;
  loaded.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t nameAt = chunk.U32(8 + 8 * uint64_t(i));
    const uint32_t entryAt = chunk.U32(12 + 8 * uint64_t(i));
    const char* name = nameAt != 0 ? chunk.Data().RequiredString(nameAt) : nullptr;
    if (entryAt != 0) chunk.Data().Require(entryAt, sizeof(TexturePageEntry));
    loaded.push_back(Named{name != nullptr ? name : "", entryAt});
  }
  g_embedded = std::move(loaded);
  return true;
}

void EmbeddedImages_Clear() { g_embedded.clear(); }

const EmbeddedImage* EmbeddedImage_Find(const char* name, bool bySubstring) {
  if (name == nullptr) return nullptr;
  for (const Named& image : g_embedded) {
    const bool match = bySubstring ? image.name.find(name) != std::string::npos : image.name == name;
    if (!match) continue;
    // The entry is resolved now: the page entries may be read after this chunk.
    const int32_t index = image.entryOffset != 0 ? GR_PageEntry_IndexOfOffset(image.entryOffset) : -1;
    g_found = EmbeddedImage{image.name.c_str(), index >= 0 ? GR_PageEntry_Handle(index) : -1};
    return &g_found;
  }
  return nullptr;
}
