// A saved game read into plain records, before any of it touches the running
// game. Reading fills one of these completely (or fails); only then is it
// installed, so a refused save changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/value.h"
#include "scene/camera.h"
#include "world/room.h"

// Version of the format, written at the head of the runner and virtual-key
// sections.
inline constexpr int32_t SAVED_GAME_VERSION = 851;

// Script values read from a save; released with the record unless moved out.
struct SavedValues {
  SavedValues() = default;
  ~SavedValues();
  SavedValues(const SavedValues&) = delete;
  SavedValues& operator=(const SavedValues&) = delete;
  SavedValues(SavedValues&& other) noexcept : values(std::move(other.values)) {}
  SavedValues& operator=(SavedValues&&) = delete;
  std::vector<RValue> values;
};

struct SavedRunner {
  int32_t gameId = 0;
  int32_t roomIndex = -1;
  int32_t pendingRoom = -1;
  int32_t transitionKind = 0;
  int32_t score = 0;
  bool showScore = false;
  bool captionsChanged = false;
  std::string captionScore;
  int32_t lives = 0;
  bool showLives = false;
  std::string captionLives;
  double health = 0;
  bool showHealth = false;
  std::string captionHealth;
  int32_t cursorSprite = -1;
  int32_t stepCount = 0;
  bool drawEvents = true;
};

struct SavedGlobals {
  SavedValues slots;
  std::vector<int32_t> declared;
};

struct SavedInstance {
  int32_t id = 0;
  bool deactivated = false;
  int32_t objectIndex = 0;
  int32_t spriteIndex = -1;
  float imageIndex = 0, imageSpeed = 0, imageXScale = 0, imageYScale = 0, imageAngle = 0, imageAlpha = 0;
  uint32_t imageBlend = 0;
  int32_t maskIndex = -1;
  float depth = 0;
  bool precise = false;
  float x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
  float direction = 0, speed = 0, friction = 0, gravityDirection = 0, gravity = 0, hspeed = 0, vspeed = 0;
  int32_t bboxLeft = 0, bboxRight = 0, bboxTop = 0, bboxBottom = 0;
  bool visible = false, solid = false, persistent = false;
  std::array<int32_t, 12> alarms{};
  bool marked = false;
  int32_t pathIndex = -1;
  float pathPosition = 0, pathPositionPrevious = 0, pathSpeed = 0, pathScale = 0, pathOrientation = 0;
  int32_t pathEndAction = 0;
  float pathOriginX = 0, pathOriginY = 0;
  int32_t timelineIndex = -1;
  float timelinePrevious = 0, timelinePosition = 0, timelineSpeed = 0;
  bool timelineRunning = false, timelineLoop = false, outsideRoom = false;
  int32_t layerId = -1;
  SavedValues variables;
};

struct SavedTilemap {
  std::string name;
  LayerTilemapData data;
};

struct SavedLayer {
  int32_t id = -1;
  std::string name;
  int32_t depth = 0;
  float x = 0, y = 0, hspeed = 0, vspeed = 0;
  bool visible = true, dynamic = false;
  int32_t beginScript = -1, endScript = -1, shader = -1;
  std::vector<LayerBackgroundData> backgrounds;
  std::vector<SavedTilemap> tilemaps;
  std::vector<LayerSpriteData> sprites;
  std::vector<LayerTileData> tiles;
};

struct SavedRoom {
  std::string caption;
  int32_t width = 0, height = 0, speed = 0;
  bool persistent = false;
  uint32_t colour = 0;
  bool showColour = false;
  std::string codeText;
  RoomBackground backgrounds[8];
  bool viewsEnabled = false;
  RoomView views[8];
  std::vector<RoomTile> tiles;
  std::vector<SavedLayer> layers;
  std::vector<SavedInstance> active;
  std::vector<SavedInstance> deactivated;
};

struct SavedGame {
  SavedRunner runner;
  SavedGlobals globals;
  std::vector<std::unique_ptr<CCamera>> cameras;
  int32_t lastInstanceId = 0;
  int32_t lastTileId = 0;
  // One entry per run-time room slot; null for an empty slot.
  std::vector<std::unique_ptr<SavedRoom>> rooms;
};
