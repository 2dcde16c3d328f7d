// Rooms as the game file describes them: the room table, each room's
// settings, creation code and the instances it starts with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/container.h"

class CCode;

struct RoomInstanceData {
  int32_t x, y;
  int32_t objectIndex;
  int32_t id;
  int32_t creationCode;  // position in the code table, -1 none
  float xscale, yscale;
  uint32_t colour;  // 0xAARRGGBB
  float rotation;
  int32_t preCreateCode;  // position in the code table, -1 none
};

struct CRoom {
  CRoom() = default;
  ~CRoom();
  CRoom(const CRoom&) = delete;
  CRoom& operator=(const CRoom&) = delete;

  std::string name;
  std::string caption;
  int32_t width = 640;
  int32_t height = 480;
  int32_t speed = 30;
  bool persistent = false;
  uint32_t colour = 12632256;
  bool showColour = true;
  CCode* creationCode = nullptr;  // owned; null when none
  bool viewsEnabled = false;
  bool clearWindow = false;
  bool clearDisplayBuffer = true;
  int32_t formatVersion = 0;
  bool physicsWorld = false;
  float gravityX = 0, gravityY = 0, pixelToMetre = 0;
  std::vector<RoomInstanceData> instances;
};

// Replaces the room table with the file's rooms. Throws ContainerError on data
// that does not fit the file.
void Room_LoadChunk(const ChunkView& body, int32_t version);
void Room_FreeAll();
int32_t Room_Count();
bool Room_Exists(int32_t index);
CRoom* Room_Get(int32_t index);
// "<undefined>" for a hole or an index outside the table.
const char* Room_Name(int32_t index);
