#include "services/highscore.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "core/little_endian.h"
#include "core/value.h"
#include "data/save_path.h"
#include "files/files.h"
#include "text/text.h"

namespace {

// The longest name a file may carry, and so the largest file a table makes.
constexpr uint32_t kNameLimit = 256;
constexpr size_t kLargestFile = 8 + kHighScoreEntries * (4 + kNameLimit + 4);

struct Entry {
  std::optional<std::string> name;
  int32_t score = 0;
};

struct Table {
  Entry entries[kHighScoreEntries];
  bool changed = false;
  int32_t lastInsert = 0;
};
Table g_table;
HighScoreSettings g_highScoreSettings;

}  // namespace

HighScoreSettings& HighScore_Settings() { return g_highScoreSettings; }

void HighScore_Clear() {
  for (Entry& e : g_table.entries) e = Entry{g_highScoreSettings.nobody, 0};
}
void HighScore_Init() { HighScore_Clear(); }

void HighScore_SetEntry(int32_t position, const char* name, int32_t score) {
  if (position < 1 || position > kHighScoreEntries) return;
  g_table.entries[position - 1] = Entry{std::string(name != nullptr ? name : ""), score};
}

int32_t HighScore_GetScore(int32_t position) {
  return position >= 1 && position <= kHighScoreEntries ? g_table.entries[position - 1].score : 0;
}

std::string HighScore_GetName(int32_t position) {
  if (position < 1 || position > kHighScoreEntries) return "";
  return g_table.entries[position - 1].name.value_or("");
}

int32_t HighScore_Add(const char* name, int32_t score) {
  int32_t at = 0;
  while (at < kHighScoreEntries && g_table.entries[at].score >= score) ++at;
  if (at == kHighScoreEntries) return 0;
  for (int32_t i = kHighScoreEntries - 1; i > at; --i) g_table.entries[i] = std::move(g_table.entries[i - 1]);
  g_table.entries[at] = Entry{std::string(name != nullptr ? name : ""), score};
  g_table.lastInsert = at;
  g_table.changed = true;
  return at + 1;
}

bool HighScore_Changed() { return g_table.changed; }

std::string HighScore_Serialise() {
  std::string out = "HISC";
  LittleEndian_PutU32(out, 0);
  for (const Entry& e : g_table.entries) {
    const std::string name = e.name.value_or("");
    LittleEndian_PutU32(out, uint32_t(name.size()));
    out += name;
    out.append((4 - name.size() % 4) % 4, char(0xF0));
    LittleEndian_PutU32(out, uint32_t(e.score));
  }
  const uint32_t length = uint32_t(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = char((length >> (8 * i)) & 0xFF);
  return out;
}

bool HighScore_Deserialise(const uint8_t* data, size_t size) {
  g_table.changed = false;
  if (data == nullptr || size < 8 || size > kLargestFile || std::memcmp(data, "HISC", 4) != 0) return false;
  const uint32_t stored = LittleEndian_U32(data + 4);
  if (stored > size) return false;
  // The entries are read within the stored length; one that runs past it
  // stops the reading, and it and the following keep their contents.
  size_t at = 8;
  for (Entry& e : g_table.entries) {
    if (at + 4 > stored) break;
    const uint32_t n = LittleEndian_U32(data + at);
    if (n > kNameLimit) break;
    const size_t padded = n + (4 - n % 4) % 4;
    if (at + 4 + padded + 4 > stored) break;
    e.name = n == 0 ? std::nullopt
                    : std::optional<std::string>(std::string(reinterpret_cast<const char*>(data + at + 4), n));
    e.score = int32_t(LittleEndian_U32(data + at + 4 + padded));
    at += 4 + padded + 4;
  }
  return true;
}

void HighScore_Load() {
  char path[1024];
  g_table.changed = false;
  if (!LoadSave_MapSavePath(path, sizeof path, kHighScoreFile) || !LoadSave_FileExists(path)) return;
  // The size is checked before anything is read: no table is this large.
  if (FILE* f = std::fopen(path, "rb")) {
    const bool tooLarge = std::fseek(f, 0, SEEK_END) != 0 || std::ftell(f) < 0 || size_t(std::ftell(f)) > kLargestFile;
    std::fclose(f);
    if (tooLarge) return;
  }
  size_t size = 0;
  uint8_t* data = LoadSave_ReadFile(path, &size);
  if (data == nullptr) return;
  HighScore_Deserialise(data, size);
  MEM_FREE(data);
}

void HighScore_Save() {
  if (!g_table.changed) return;
  g_table.changed = false;
  char path[1024];
  if (!LoadSave_MapSavePath(path, sizeof path, kHighScoreFile)) return;
  File_CreateParentDirectory(path);
  FILE* f = LoadSave_OpenFile(path, "wb");
  if (f == nullptr) return;
  const std::string bytes = HighScore_Serialise();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The current font, colour and alignment, default line separation, no wrapping.
  const int32_t step = (y2 - y1) / 10;
  for (int32_t position = 1; position <= kHighScoreEntries; ++position) {
    const float y = float(y1 + (position - 1) * step);
    Text_Draw(float(x1), y, HighScore_GetName(position).c_str(), -1, -1);
    char score[256];
    std::snprintf(score, sizeof score, "%d", HighScore_GetScore(position));
    Text_Draw(float(x2) - float(Text_Width(score, -1)), y, score, -1, -1);
  }
}
