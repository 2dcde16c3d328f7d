// Rooms made and changed while the game runs: new rooms, copies of rooms,
// and the instance and tile definitions a room starts with.
#include <memory>
#include <string>

#include "world/room.h"

namespace {

std::string NewRoomName(int32_t index) { return "__newroom" + std::to_string(index); }

}  // namespace

void CRoom::CreateEmptyData() {
  speed = 30;
  instances.clear();
  tileDefs.clear();
}

int32_t CRoom::AddInstanceDefinition(float x, float y, int32_t object) {
  const int32_t id = Room_LastInstanceId() + 1;
  Room_SetLastInstanceId(id);
  // No creation code: a code position of -1 runs nothing when the room is entered.
  instances.push_back(RoomInstanceData{int32_t(x), int32_t(y), object, id, -1, 1.0f, 1.0f, 0xFFFFFFFFu, 0.0f, -1});
  return id;
}

int32_t CRoom::AddTile(int32_t background, int32_t left, int32_t top, int32_t tileWidth, int32_t tileHeight, int32_t x,
                       int32_t y, int32_t depth, float xscale, float yscale, uint32_t colour) {
  const int32_t id = Room_NextTileId();
  tileDefs.push_back(
      RoomTileDef{x, y, background, left, top, tileWidth, tileHeight, depth, id, xscale, yscale, colour});
  return id;
}

void CRoom::ClearTileDefinitions() { tileDefs.clear(); }

int32_t Room_Add() {
  const int32_t index = Room_Count();
  auto room = std::make_unique<CRoom>();
  room->CreateEmptyData();
  room->name = NewRoomName(index);
  Room_SetTemplate(index, std::move(room));
  return index;
}

int32_t Room_Duplicate(int32_t index) {
  const CRoom* source = Room_Get(index);
  if (source == nullptr) return -1;
  const int32_t copyIndex = Room_Count();
  auto copy = std::make_unique<CRoom>();
  copy->Assign(*source, false);
  copy->name = NewRoomName(copyIndex);
  Room_SetTemplate(copyIndex, std::move(copy));
  return copyIndex;
}

bool Room_Assign(int32_t index, int32_t source) {
  CRoom* destination = Room_Get(index);
  const CRoom* from = Room_Get(source);
  if (destination == nullptr || from == nullptr) return false;
  if (destination == from) return true;
  // Creation code the definition owned stays alive (never freed here): the
  // room being played, and copies of this definition, may still point at it.
  destination->ownsCreationCode = false;
  const std::string name = destination->name;
  destination->Assign(*from, false);
  destination->name = name;
  return true;
}
