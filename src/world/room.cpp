#include "world/room.h"

#include <memory>

#include "core/code.h"

namespace {

std::vector<std::unique_ptr<CRoom>>& Rooms() {
  static std::vector<std::unique_ptr<CRoom>> rooms;
  return rooms;
}

// A code id of the file as a position in the code table, -1 for none.
int32_t CodePosition(int32_t codeId) { return codeId < 0 ? -1 : Code_AddEntry(codeId, 0); }

void ReadInstances(const Container& file, uint32_t listOffset, CRoom& room) {
  if (listOffset == 0) return;
  const uint32_t count = file.U32(listOffset);
  file.Require(uint64_t(listOffset) + 4, uint64_t(count) * 4);
  room.instances.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = file.U32(listOffset + 4 + 4 * uint64_t(i));
    file.Require(at, 40);
    RoomInstanceData d{};
    d.x = file.I32(at);
    d.y = file.I32(at + 4);
    d.objectIndex = file.I32(at + 8);
    d.id = file.I32(at + 12);
    d.creationCode = CodePosition(file.I32(at + 16));
    d.xscale = file.F32(at + 20);
    d.yscale = file.F32(at + 24);
    d.colour = file.U32(at + 28);
    d.rotation = file.F32(at + 32);
    d.preCreateCode = CodePosition(file.I32(at + 36));
    room.instances.push_back(d);
  }
}

void ReadRoom(const Container& file, uint64_t at, int32_t version, CRoom& room) {
  const char* name = file.String(file.U32(at));
  const char* caption = file.String(file.U32(at + 4));
  room.name = name ? name : "";
  room.caption = caption ? caption : "";
  room.width = file.I32(at + 8);
  room.height = file.I32(at + 12);
  room.speed = file.I32(at + 16);
  room.persistent = file.U32(at + 20) != 0;
  room.colour = file.U32(at + 24);
  room.showColour = file.U32(at + 28) != 0;
  const int32_t creation = file.I32(at + 32);
  const GameCodeMode& mode = GameCode_Mode();
  if ((mode.compiled || mode.bytecode) && creation != -1) room.creationCode = new CCode(creation, 0);
  const uint32_t flags = file.U32(at + 36);
  room.viewsEnabled = flags & 1;
  room.clearWindow = flags & 2;
  room.clearDisplayBuffer = (flags & 4) == 0;
  room.formatVersion = int32_t(flags >> 16);
  ReadInstances(file, file.U32(at + 48), room);
  if (version >= 6) {
    room.physicsWorld = file.U32(at + 56) != 0;
    room.gravityX = file.F32(at + 76);
    room.gravityY = file.F32(at + 80);
    room.pixelToMetre = file.F32(at + 84);
  }
}

}  // namespace

CRoom::~CRoom() { delete creationCode; }

void Room_LoadChunk(const ChunkView& body, int32_t version) {
  Room_FreeAll();
  const uint32_t count = body.Count(0, 4);
  auto& rooms = Rooms();
  rooms.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    rooms[i] = std::make_unique<CRoom>();
    ReadRoom(body.Data(), at, version, *rooms[i]);
  }
}

void Room_FreeAll() { Rooms().clear(); }
int32_t Room_Count() { return int32_t(Rooms().size()); }
bool Room_Exists(int32_t index) { return index >= 0 && index < Room_Count() && Rooms()[index] != nullptr; }
CRoom* Room_Get(int32_t index) { return Room_Exists(index) ? Rooms()[index].get() : nullptr; }
const char* Room_Name(int32_t index) { return Room_Exists(index) ? Rooms()[index]->name.c_str() : "<undefined>"; }
