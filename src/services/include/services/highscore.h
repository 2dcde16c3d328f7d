// The high-score table: the ten best scores with their players' names, kept
// in the save area as "hiscore.dat", and the settings of its (never shown)
// window. Positions run from 1 (best) to 10. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ports.h"

inline constexpr int32_t kHighScoreEntries = 10;
inline constexpr const char* kHighScoreFile = "hiscore.dat";

// The settings the high-score builtins store; nothing draws with them but
// draw_highscore's current font and colour.
struct HighScoreSettings {
  std::string caption = "Top Ten Players";
  std::string nobody = "<nobody>";
  std::string escape = "press <Escape> to close";
  std::string fontName = "Times New Roman";
  int32_t fontSize = 12;
  int32_t background = -1;
  bool border = true;
  int32_t backgroundColour = 15793151;  // red 255, green 251, blue 240
  int32_t newColour = 255;
  int32_t otherColour = 0;
};
HighScoreSettings& HighScore_Settings();

// Every position gets the nobody name and score 0 (not marked changed).
void HighScore_Init();
void HighScore_Clear();
// Position 1..10; others are ignored. An absent name is stored as "".
void HighScore_SetEntry(int32_t position, const char* name, int32_t score);
// Position 1..10; outside: 0 and "".
int32_t HighScore_GetScore(int32_t position);
std::string HighScore_GetName(int32_t position);
// Inserts above the first lower score (an equal score ranks below the old
// one); nothing when it beats none. The position it took (1..10), or 0.
int32_t HighScore_Add(const char* name, int32_t score);
bool HighScore_Changed();

// "hiscore.dat" in the save area. Load leaves the cleared table when the file
// is missing, too short for its stored length, larger than any table can be,
// or without its magic; Save writes only when the table changed.
void HighScore_Load();
void HighScore_Save();
// The file's bytes for the current table (Save writes them).
std::string HighScore_Serialise();
// Reads a file's bytes into the table as Load does; false when refused.
bool HighScore_Deserialise(const uint8_t* data, size_t size);

// Text drawing for draw_highscore: bound by the runner to the current font's
// text drawing. Unbound, the table draws nothing.
#define HIGHSCORE_TEXT_PORTS(PORT)                              \
  PORT(draw, nullptr, void(float x, float y, const char* text)) \
  PORT(width, nullptr, float(const char* text))

struct HighScoreTextHooks {
  HIGHSCORE_TEXT_PORTS(VESK_PORT_MEMBER)
};
HighScoreTextHooks& HighScore_TextHooks();
// Names at (x1, y), scores right-aligned at x2, one row per (y2 - y1) / 10.
void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
