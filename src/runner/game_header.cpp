#include "game_header.h"

#include <charconv>

#include "core/value.h"

RunnerConfig& Runner_Config() {
  static RunnerConfig config;
  return config;
}

namespace {

uint32_t Word(const ChunkView& body, uint32_t n) { return body.U32(uint64_t(n) * 4); }

std::string CopyString(const ChunkView& body, uint32_t offset) {
  const char* text = body.Data().String(offset);
  return text ? text : "";
}

// The low word is widened as a signed number; the high word fills bits 32-63.
int64_t Join64(uint32_t low, uint32_t high) { return int64_t(int32_t(low)) | int64_t(uint64_t(high) << 32); }

void ReadWindow(const ChunkView& body, GameHeader& h, bool inAWindow) {
  if (h.bytecodeVersion < 8) return;
  h.windowWidth = int32_t(Word(body, 15));
  h.windowHeight = int32_t(Word(body, 16));
  // Past this no device or surface can be made: refused here with its sizes
  // rather than failing later in an allocation that names none.
  constexpr int32_t kMaxWindowSide = 16384;
  if (h.windowWidth < 0 || h.windowHeight < 0 || h.windowWidth > kMaxWindowSide || h.windowHeight > kMaxWindowSide)
    throw ContainerError{"window size " + std::to_string(h.windowWidth) + " x " + std::to_string(h.windowHeight) +
                         " is outside 0 to " + std::to_string(kMaxWindowSide)};
  h.flags = Word(body, 17);
  if (inAWindow) h.flags &= ~header_flags::kFullScreen;
}

// An unsigned number in C notation: "0x" hexadecimal, a leading 0 octal.
uint32_t ParseUnsignedAnyBase(const std::string& text) {
  std::string_view s(text);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  int base = 10;
  if (s.starts_with("0x") || s.starts_with("0X")) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && s.front() == '0') {
    base = 8;
  }
  uint64_t value = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value, base);
  if (r.ec == std::errc::result_out_of_range || value > UINT32_MAX) return UINT32_MAX;
  return uint32_t(value);
}

void ReadConstants(const ChunkView& body, uint32_t countAt, GameOptions& o) {
  const uint32_t count = body.Count(countAt, 8);
  o.constants.clear();
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = countAt + 4 + uint64_t(i) * 8;
    GameOptions::Constant c{CopyString(body, body.U32(at)), CopyString(body, body.U32(at + 4))};
    if (c.name == "@@SleepMargin") {
      o.sleepMarginSet = true;
      o.sleepMargin = Text_ToInt32(c.value.c_str(), 10);
    } else if (c.name == "@@DrawColour") {
      o.drawColourSet = true;
      o.drawColour = ParseUnsignedAnyBase(c.value);
    } else {
      if (c.name == "VersionMajor") o.versionMajor = Text_ToInt32(c.value.c_str(), 10);
      if (c.name == "VersionMinor") o.versionMinor = Text_ToInt32(c.value.c_str(), 10);
      o.constants.push_back(std::move(c));
    }
  }
}

// Options whose bit the runner acts on; the others are only stored.
void ApplyFlag(GameOptions& o, int bit, bool on) {
  switch (bit) {
    case 0: o.fullScreen = on; break;
    case 2: o.useNewAudio = on; break;
    case 4: o.showCursor = on; break;
    case 7: o.changeDisplayMode = on; break;
    case 9: o.altEnterFullScreen = on; break;
    case 15: o.freezeWhenInactive = on; break;
    case 21: o.allErrorsFatal = on; break;
    case 26: o.spatialIndexMode = on; break;
    case 27: o.boundingBoxCompatibility = on; break;
    default:
      if (on) o.stored |= 1u << bit;
      else o.stored &= ~(1u << bit);
      break;
  }
}

}  // namespace

void Runner_ReadHeaderPrePass(const ChunkView& body, GameHeader& h, bool inAWindow, bool launchedBySwitch) {
  h.present = true;
  const uint32_t word0 = Word(body, 0);
  h.tagSuppression = uint8_t(word0 & 0xFF);
  h.bytecodeVersion = uint8_t((word0 >> 8) & 0xFF);
  h.configName = CopyString(body, Word(body, 2));
  h.gameName = CopyString(body, Word(body, 10));
  h.gameId = int32_t(Word(body, 5));
  if (h.bytecodeVersion >= 8 && (Word(body, 17) & header_flags::kSteam)) h.steam = true;
  if (launchedBySwitch) h.steam = true;
  const uint8_t v = h.bytecodeVersion;
  if (v >= 10) h.displayName = CopyString(body, Word(body, 25));
  if (v >= 11) h.value64 = Join64(Word(body, 26), Word(body, 27));
  h.featureFlags = v >= 12 ? Join64(Word(body, 28), Word(body, 29)) : -1;
  if (v >= 13) h.steamAppId = Word(body, 30);
  if (v >= 14) h.value31 = Word(body, 31);
  ReadWindow(body, h, inAWindow);
  h.objectScript = (h.flags & header_flags::kObjectScript) != 0;
  h.newBytecodeFormat = v >= 15;
  h.majorVersion = int32_t(Word(body, 11));
  h.minorVersion = int32_t(Word(body, 12));
  h.releaseVersion = int32_t(Word(body, 13));
  h.buildVersion = int32_t(Word(body, 14));
  h.secondGeneration = h.majorVersion >= 2;
}

void Runner_ReadGEN8(const ChunkView& body, GameHeader& h, bool inAWindow) {
  h.present = true;
  h.bytecodeVersion = uint8_t((Word(body, 0) >> 8) & 0xFF);
  h.gameId = int32_t(Word(body, 5));
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t w = Word(body, 6 + i);
    std::memcpy(h.gameGuid + 4 * i, &w, 4);
    const uint32_t u = Word(body, 19 + i);
    std::memcpy(h.usageValue + 4 * i, &u, 4);
  }
  h.lastObjectId = int32_t(Word(body, 3));
  h.lastTileId = int32_t(Word(body, 4));
  ReadWindow(body, h, inAWindow);
  const uint32_t rooms = body.Count(32 * 4, 4);
  h.roomOrder.resize(rooms);
  for (uint32_t i = 0; i < rooms; ++i) h.roomOrder[i] = int32_t(Word(body, 33 + i));
  if (h.secondGeneration && h.bytecodeVersion >= 14) {
    const uint64_t after = (33 + uint64_t(rooms)) * 4 + 10 * 4;
    h.gameSpeed = body.F32(after);
    h.sendUsageReport = body.U32(after + 4) != 0;
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t w = body.U32(after + 8 + 4 * i);
      std::memcpy(h.usageGameGuid + 4 * i, &w, 4);
    }
  }
}

void GameOptions_Reset(GameOptions& o) {
  const bool newAudio = o.useNewAudio;
  const uint32_t keep = o.stored & ((1u << 23) | (1u << 24) | (1u << 25));
  const bool spatial = o.spatialIndexMode, compat = o.boundingBoxCompatibility;
  o = GameOptions{};
  o.useNewAudio = newAudio;
  o.spatialIndexMode = spatial;
  o.boundingBoxCompatibility = compat;
  // Options 10 to 14, 16 and 18 start on.
  o.stored = keep | (0x1Fu << 10) | (1u << 16) | (1u << 18);
}

bool Runner_ReadOPTN(const ChunkView& body, GameOptions& o, const GameHeader& header, bool inAWindow) {
  if (body.I32(0) < 0) {
    if (body.U32(4) != 2) return false;
    const uint32_t flags = uint32_t(body.U64(8));
    for (int bit = 0; bit < 28; ++bit) {
      if (bit == 19) continue;
      ApplyFlag(o, bit, (flags >> bit) & 1);
    }
    o.scale = body.I32(16);
    o.windowColour = body.U32(20);
    o.depthCode = body.I32(24);
    o.resolutionCode = body.I32(28);
    o.frequencyCode = body.I32(32);
    o.valueA = body.I32(36);
    o.valueB = body.I32(40);
    o.loadingImageOffset = body.U32(52);
    o.loadingImageAlpha = body.U32(56) != 0;
    ReadConstants(body, 60, o);
  } else {
    // One word per option; the bit each word stands for in the new layout.
    static const struct {
      uint32_t offset;
      int bit;
    } kWords[] = {{0, 0},   {4, 1},    {8, 2},    {12, 3},   {16, 4},   {24, 5},  {28, 6},  {36, 7},
                  {52, 8},  {60, 9},   {64, 10},  {68, 11},  {72, 12},  {76, 13}, {80, 14}, {88, 15},
                  {92, 16}, {108, 17}, {116, 18}, {124, 20}, {128, 21}, {132, 22}};
    for (const auto& w : kWords) ApplyFlag(o, w.bit, body.U32(w.offset) != 0);
    if (header.bytecodeVersion >= 5) ApplyFlag(o, 23, body.U32(136) != 0);
    ApplyFlag(o, 24, false);
    ApplyFlag(o, 25, false);
    o.scale = body.I32(20);
    o.windowColour = body.U32(32);
    o.depthCode = body.I32(40);
    o.resolutionCode = body.I32(44);
    o.frequencyCode = body.I32(48);
    o.valueA = body.I32(56);
    o.valueB = body.I32(84);
    o.loadingImageOffset = body.U32(104);
    o.loadingImageAlpha = body.U32(112) != 0;
    ReadConstants(body, 140, o);
  }
  if (inAWindow) o.fullScreen = false;
  if (header.secondGeneration) {
    o.spatialIndexMode = true;
    o.boundingBoxCompatibility = true;
  }
  return true;
}

void Language_Load(const ChunkView& body, LanguageTable& table) {
  table = LanguageTable{};
  const int32_t languages = body.I32(4);
  const int32_t entries = body.I32(8);
  if (languages <= 0 || entries <= 0) return;
  const uint64_t recordWords = uint64_t(entries) + 2;
  const uint64_t needed = 12 + 4 * (uint64_t(entries) + uint64_t(languages) * recordWords);
  if (needed > body.Length()) throw ContainerError{"language table does not fit the body"};
  for (int32_t e = 0; e < entries; ++e) table.entryNames.push_back(body.Data().String(body.U32(12 + 4 * uint64_t(e))));
  uint64_t at = 12 + 4 * uint64_t(entries);
  for (int32_t l = 0; l < languages; ++l) {
    LanguageTable::Language language;
    language.name = body.Data().String(body.U32(at));
    language.region = body.Data().String(body.U32(at + 4));
    for (int32_t e = 0; e < entries; ++e)
      language.translations.push_back(body.Data().String(body.U32(at + 8 + 4 * uint64_t(e))));
    table.languages.push_back(std::move(language));
    at += recordWords * 4;
  }
  table.current = 0;
}

CollisionSettings GameOptions_CollisionSettings(const GameHeader& header, const GameOptions& options) {
  CollisionSettings settings;
  settings.spatialIndex = options.spatialIndexMode || header.secondGeneration;
  settings.roundedBoxes = options.boundingBoxCompatibility || header.secondGeneration;
  settings.pairTable = (options.stored & (1u << 25)) != 0;
  return settings;
}
