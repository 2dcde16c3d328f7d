// The game header ("GEN8"), the options chunk ("OPTN") and the language table
// ("LANG"): what configures the runner before any room runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"
#include "world/movement.h"

namespace header_flags {
inline constexpr uint32_t kFullScreen = 1u << 0;
inline constexpr uint32_t kVsync = 1u << 1;
inline constexpr uint32_t kSoftwareVertexProcessing = 1u << 2;
inline constexpr uint32_t kInterpolate = 1u << 3;
inline constexpr uint32_t kKeepAspect = 1u << 4;
inline constexpr uint32_t kShowCursor = 1u << 5;
inline constexpr uint32_t kSizeable = 1u << 6;
inline constexpr uint32_t kSteam = 1u << 12;
inline constexpr uint32_t kRoamingSaveArea = 1u << 13;
inline constexpr uint32_t kBorderless = 1u << 14;
inline constexpr uint32_t kObjectScript = 1u << 15;
}  // namespace header_flags

struct GameHeader {
  bool present = false;
  uint8_t tagSuppression = 0;
  uint8_t bytecodeVersion = 0;
  bool newBytecodeFormat = false;
  bool secondGeneration = false;
  bool objectScript = false;
  bool steam = false;
  std::string configName;
  std::string gameName;
  std::string displayName;
  int32_t gameId = 0;
  uint8_t gameGuid[16] = {};
  uint8_t usageValue[16] = {};
  uint8_t usageGameGuid[16] = {};
  int32_t lastObjectId = 0;
  int32_t lastTileId = 0;
  int32_t majorVersion = 0;
  int32_t minorVersion = 0, releaseVersion = 0, buildVersion = 0;  // words 12-14 (the usage report)
  int32_t windowWidth = 1024;
  int32_t windowHeight = 768;
  uint32_t flags = 0;
  int64_t value64 = 0;
  int64_t featureFlags = -1;
  uint32_t steamAppId = 0;
  uint32_t value31 = 0;
  std::vector<int32_t> roomOrder;
  double gameSpeed = 0.0;  // 0: not given by the header
  bool sendUsageReport = false;
};

struct GameOptions {
  bool fullScreen = false;
  bool useNewAudio = false;
  bool showCursor = true;
  bool changeDisplayMode = false;
  bool altEnterFullScreen = true;
  bool freezeWhenInactive = false;
  bool allErrorsFatal = false;
  bool spatialIndexMode = false;
  bool boundingBoxCompatibility = false;
  uint32_t stored = 0;  // the flags the runner keeps without acting on them
  int32_t scale = 100;
  uint32_t windowColour = 0xFFFFFF;
  int32_t depthCode = 0, resolutionCode = 0, frequencyCode = 0;
  int32_t valueA = 0, valueB = 0;
  uint32_t loadingImageOffset = 0;
  bool loadingImageAlpha = true;
  struct Constant {
    std::string name, value;
  };
  std::vector<Constant> constants;
  int32_t versionMajor = 0, versionMinor = 0;
  bool sleepMarginSet = false;
  int32_t sleepMargin = 0;
  bool drawColourSet = false;
  uint32_t drawColour = 0;
};

struct LanguageTable {
  struct Language {
    const char* name;
    const char* region;
    std::vector<const char*> translations;
  };
  std::vector<const char*> entryNames;
  std::vector<Language> languages;
  int32_t current = -1;
};

struct RunnerConfig {
  GameHeader header;
  GameOptions options;
  LanguageTable languages;
};
RunnerConfig& Runner_Config();

// The header pre-pass part ("Get Resolution" time).
void Runner_ReadHeaderPrePass(const ChunkView& body, GameHeader& header, bool inAWindow, bool launchedBySwitch);
// The full-pass part.
void Runner_ReadGEN8(const ChunkView& body, GameHeader& header, bool inAWindow);
// Restores the option defaults at the start of the full pass.
void GameOptions_Reset(GameOptions& options);
// False only for a new-layout version other than 2.
bool Runner_ReadOPTN(const ChunkView& body, GameOptions& options, const GameHeader& header, bool inAWindow);
void Language_Load(const ChunkView& body, LanguageTable& table);
// The collision mode the game asks for: the spatial index (option bit 26)
// and rounded boxes (option bit 27) are always on in second-generation
// projects; bit 25 keeps the object pair table in the index mode too.
CollisionSettings GameOptions_CollisionSettings(const GameHeader& header, const GameOptions& options);
