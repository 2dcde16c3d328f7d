// The texture-page entries of the game file, read once from "TPAG".
#include <array>
#include <unordered_map>

#include "graphics/texture.h"

namespace {

struct PageEntries {
  std::vector<TexturePageEntry> entries;
  std::vector<int16_t> pageOfEntry;  // the page index the file gives
  std::vector<int32_t> slotOfPage;   // texture id of each page, -1 when it failed
  std::unordered_map<uint32_t, int32_t> indexOfOffset;
  // Sprites, fonts and backgrounds find their entries by file offset at every
  // draw: a small direct-mapped memo in front of the map. Entries lie 22
  // bytes apart, so neighbours take different places (offset 0 is none).
  struct Memo {
    uint32_t offset = 0;
    int32_t index = -1;
  };
  std::array<Memo, 256> memo{};
};
PageEntries g_pages;

PageEntries::Memo& MemoOf(uint32_t fileOffset) { return g_pages.memo[(fileOffset >> 1) & 255]; }

}  // namespace

void GR_PageEntries_Load(const ChunkView& tpag) {
  GR_PageEntries_Clear();
  const uint32_t count = tpag.Count(0, 4);
  g_pages.entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = tpag.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    g_pages.indexOfOffset[at] = int32_t(g_pages.entries.size());
    g_pages.entries.push_back(TexturePageEntry_Read(tpag.Data(), at));
    g_pages.pageOfEntry.push_back(g_pages.entries.back().texturePage);
  }
  GR_PageEntries_BindPages(g_pages.slotOfPage);
}

void GR_PageEntries_BindPages(const std::vector<int32_t>& slotOfPage) {
  g_pages.slotOfPage = slotOfPage;
  for (size_t i = 0; i < g_pages.entries.size(); ++i) {
    const int16_t page = g_pages.pageOfEntry[i];
    const bool known = page >= 0 && size_t(page) < slotOfPage.size() && slotOfPage[size_t(page)] >= 0;
    g_pages.entries[i].texturePage = known ? int16_t(slotOfPage[size_t(page)]) : int16_t(-1);
  }
}

void GR_PageEntries_Clear() {
  g_pages.entries.clear();
  g_pages.pageOfEntry.clear();
  g_pages.indexOfOffset.clear();
  g_pages.memo.fill({});
}

int32_t GR_PageEntry_Count() { return int32_t(g_pages.entries.size()); }

const TexturePageEntry* GR_PageEntry_Get(int32_t index) {
  if (index < 0 || size_t(index) >= g_pages.entries.size()) return nullptr;
  return &g_pages.entries[size_t(index)];
}

int32_t GR_PageEntry_IndexOfOffset(uint32_t fileOffset) {
  PageEntries::Memo& memo = MemoOf(fileOffset);
  if (memo.offset == fileOffset && fileOffset != 0) return memo.index;
  const auto found = g_pages.indexOfOffset.find(fileOffset);
  if (found == g_pages.indexOfOffset.end()) return -1;
  memo = {fileOffset, found->second};
  return found->second;
}

GR_TextureRef GR_TextureHandle_Resolve(int64_t handle) {
  GR_TextureRef ref;
  if (handle >= 0 && handle < GR_PAGE_ENTRY_HANDLE) {
    if (!GR_Texture_Exists(int32_t(handle))) return ref;
    ref.kind = GR_TextureRef::Slot;
    ref.id = int32_t(handle);
    return ref;
  }
  if (handle < GR_PAGE_ENTRY_HANDLE || handle > 0x7FFFFFFF) return ref;
  const TexturePageEntry* entry = GR_PageEntry_Get(int32_t(handle - GR_PAGE_ENTRY_HANDLE));
  if (entry == nullptr || !GR_Texture_Exists(entry->texturePage)) return ref;
  ref.kind = GR_TextureRef::Entry;
  ref.id = entry->texturePage;
  ref.entry = entry;
  return ref;
}

int32_t GR_Image_Handle(uint32_t pageEntryOffset, int32_t ownTexture) {
  if (pageEntryOffset != 0) {
    const int32_t index = GR_PageEntry_IndexOfOffset(pageEntryOffset);
    return index >= 0 ? GR_PageEntry_Handle(index) : -1;
  }
  return ownTexture >= 0 && ownTexture < GR_PAGE_ENTRY_HANDLE ? ownTexture : -1;
}

int32_t GR_SpriteFrame_Handle(const CSprite& sprite, int32_t frame) {
  if (sprite.kind == SPRITE_KIND_VECTOR || sprite.numFrames <= 0) return -1;
  const bool onPages = sprite.bitmaps.empty() && !sprite.ownsPageEntries;
  if (!onPages) {
    const int64_t id = sprite.GetTexture(frame);
    return id >= 0 && id < GR_PAGE_ENTRY_HANDLE ? int32_t(id) : -1;
  }
  const int64_t offset = sprite.GetTexture(frame);
  if (offset <= 0) return -1;
  const int32_t index = GR_PageEntry_IndexOfOffset(uint32_t(offset));
  return index >= 0 ? GR_PageEntry_Handle(index) : -1;
}
