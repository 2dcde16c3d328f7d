#include "assets/background.h"

#include <cstring>
#include <string_view>

namespace {

struct BackgroundTable {
  std::vector<std::unique_ptr<CBackground>> backgrounds;
  std::vector<std::string> names;
};
BackgroundTable g_table;

constexpr uint32_t kEntryWords = 5;      // name, three flags, page entry
constexpr uint32_t kTileSetHeader = 64;  // up to the tile table

// The bounding size of a page entry (its words 9 and 10).
void SizeFromEntry(const Container& file, uint32_t at, CBackground& b) {
  file.Require(at, 22);
  const uint8_t* p = file.Bytes(at + 16, 4);
  b.width = int16_t(p[0] | p[1] << 8);
  b.height = int16_t(p[2] | p[3] << 8);
}

void ReadTileSet(const Container& file, uint32_t entry, CBackground& b) {
  if (file.U32(entry + 20) < 2) return;
  file.Require(entry, kTileSetHeader);
  b.tileWidth = file.I32(entry + 24);
  b.tileHeight = file.I32(entry + 28);
  b.tileBorderX = file.I32(entry + 32);
  b.tileBorderY = file.I32(entry + 36);
  b.tileColumns = file.I32(entry + 40);
  b.framesPerTile = file.I32(entry + 44);
  b.tileCount = file.I32(entry + 48);
  b.frameLengthUs = int64_t(file.U64(entry + 56));
  const uint64_t cells = uint64_t(uint32_t(b.tileCount)) * uint32_t(b.framesPerTile);
  if (b.tileCount < 0 || b.framesPerTile < 0) throw ContainerError{"tile set with a negative count"};
  file.Require(entry + kTileSetHeader, cells * 4);
  b.tileTable = entry + kTileSetHeader;
  b.tileFrames.resize(size_t(cells));
  for (uint64_t i = 0; i < cells; ++i) b.tileFrames[size_t(i)] = file.U32(b.tileTable + 4 * i);
}

}  // namespace

void Background_Reset() { g_table = BackgroundTable{}; }

void Background_Load(const ChunkView& body, bool newStyle) {
  Background_Reset();
  const Container& file = body.Data();
  const uint32_t count = body.Count(0, 4);
  BackgroundTable loaded;
  loaded.backgrounds.resize(count);
  loaded.names.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = body.U32(4 + 4 * uint64_t(i));
    if (entry == 0) continue;
    file.Require(entry, kEntryWords * 4);
    auto b = std::make_unique<CBackground>();
    const char* name = file.String(file.U32(entry));
    b->transparent = file.U32(entry + 4) != 0;
    b->smooth = file.U32(entry + 8) != 0;
    b->preload = file.U32(entry + 12) != 0;
    b->pageEntry = file.U32(entry + 16);
    if (b->pageEntry != 0) SizeFromEntry(file, b->pageEntry, *b);
    if (newStyle) ReadTileSet(file, entry, *b);
    loaded.names[i] = name != nullptr ? name : "";
    loaded.backgrounds[i] = std::move(b);
  }
  g_table = std::move(loaded);
}

int32_t Background_GetCount() { return int32_t(g_table.backgrounds.size()); }

CBackground* Background_Get(int32_t index) {
  if (index < 0 || index >= Background_GetCount()) return nullptr;
  return g_table.backgrounds[size_t(index)].get();
}

bool Background_Exists(int32_t index) { return Background_Get(index) != nullptr; }

const char* Background_GetName(int32_t index) {
  return Background_Exists(index) ? g_table.names[size_t(index)].c_str() : "<undefined>";
}

int32_t Background_Find(const char* name) { return name != nullptr ? Background_Find(std::string_view(name)) : -1; }

int32_t Background_Find(std::string_view wanted) {
  for (int32_t i = 0; i < Background_GetCount(); ++i) {
    if (Background_Exists(i) && g_table.names[size_t(i)] == wanted) return i;
  }
  return -1;
}

int32_t Background_AddSlot() {
  const int32_t index = Background_GetCount();
  g_table.backgrounds.push_back(std::make_unique<CBackground>());
  g_table.names.push_back("__newbackground" + std::to_string(index));
  return index;
}

void Background_RemoveLastSlot(int32_t index) {
  if (index < 0 || index + 1 != Background_GetCount()) return;
  g_table.backgrounds.pop_back();
  g_table.names.pop_back();
}

CBackground* Background_GetOrMake(int32_t index) {
  if (index < 0 || index >= Background_GetCount()) return nullptr;
  auto& slot = g_table.backgrounds[size_t(index)];
  if (!slot) {
    slot = std::make_unique<CBackground>();
    if (g_table.names[size_t(index)].empty()) g_table.names[size_t(index)] = "__newbackground" + std::to_string(index);
  }
  return slot.get();
}

bool Background_FreeSlot(int32_t index) {
  if (!Background_Exists(index)) return false;
  g_table.backgrounds[size_t(index)].reset();
  g_table.names[size_t(index)].clear();
  return true;
}
