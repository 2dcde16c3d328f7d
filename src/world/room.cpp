#include "world/room.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/program.h"
#include "core/value.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/instance/hooks.h"
#include "world/movement/collision.h"
#include "world/room/run_state.h"
#include "colour_order.h"

namespace {

std::vector<std::unique_ptr<CRoom>>& Rooms() {
  static std::vector<std::unique_ptr<CRoom>> rooms;
  return rooms;
}

std::vector<int32_t> g_order;
int32_t g_lastInstanceId = INSTANCE_ID_FIRST;
std::vector<std::unique_ptr<CRoom>> g_runtime;
CRoom* g_current = nullptr;
int32_t g_currentIndex = -1;
int32_t g_markedCount = 0;

// A code id of the file as a position in the code table, -1 for none.
int32_t CodePosition(int32_t codeId) { return codeId < 0 ? -1 : Code_AddEntry(codeId, 0); }

// Where a room's lists may lie: inside the ROOM chunk's body.
struct RoomChunk {
  const Container& file;
  uint64_t start, end;

  void Require(uint64_t at, uint64_t length, const CRoom& room, const char* what) const {
    if (at < start || at > end || length > end - at)
      throw ContainerError{"room " + room.name + ": its " + what + " at offset " + std::to_string(at) +
                           " lie outside the ROOM chunk"};
  }
};

// The entries of a list: a count, then that many offsets, all in the chunk.
std::vector<uint64_t> ListEntries(const RoomChunk& chunk, uint32_t listOffset, uint64_t entrySize, const CRoom& room,
                                  const char* what) {
  std::vector<uint64_t> entries;
  if (listOffset == 0) return entries;
  chunk.Require(listOffset, 4, room, what);
  const uint32_t count = chunk.file.U32(listOffset);
  chunk.Require(uint64_t(listOffset) + 4, uint64_t(count) * 4, room, what);
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = chunk.file.U32(listOffset + 4 + 4 * uint64_t(i));
    if (at != 0) chunk.Require(at, entrySize, room, what);
    entries.push_back(at);
  }
  return entries;
}

void ReadInstances(const RoomChunk& chunk, uint32_t listOffset, CRoom& room) {
  const Container& file = chunk.file;
  for (uint64_t at : ListEntries(chunk, listOffset, 40, room, "instances")) {
    if (at == 0) continue;
    RoomInstanceData d{};
    d.x = file.I32(at);
    d.y = file.I32(at + 4);
    d.objectIndex = file.I32(at + 8);
    d.id = file.I32(at + 12);
    // Ids below 0 are the "no instance" and keyword values: the id map cannot
    // hold such an instance, and one left in it outlives its deletion.
    if (d.id < 0)
      throw ContainerError{"room instance has the id " + std::to_string(d.id) + ", which no instance can have"};
    d.creationCode = CodePosition(file.I32(at + 16));
    d.xscale = file.F32(at + 20);
    d.yscale = file.F32(at + 24);
    d.colour = file.U32(at + 28);
    d.rotation = file.F32(at + 32);
    d.preCreateCode = CodePosition(file.I32(at + 36));
    room.instances.push_back(d);
  }
}

void ReadTiles(const RoomChunk& chunk, uint32_t listOffset, CRoom& room) {
  const Container& file = chunk.file;
  for (uint64_t at : ListEntries(chunk, listOffset, 48, room, "tiles")) {
    if (at == 0) continue;
    RoomTileDef t{};
    t.x = file.I32(at), t.y = file.I32(at + 4), t.background = file.I32(at + 8);
    t.left = file.I32(at + 12), t.top = file.I32(at + 16), t.width = file.I32(at + 20);
    t.height = file.I32(at + 24), t.depth = file.I32(at + 28), t.id = file.I32(at + 32);
    t.xscale = file.F32(at + 36), t.yscale = file.F32(at + 40), t.colour = file.U32(at + 44);
    room.tileDefs.push_back(t);
  }
}

void ReadBackgrounds(const RoomChunk& chunk, uint32_t listOffset, CRoom& room) {
  const Container& file = chunk.file;
  int32_t i = 0;
  for (uint64_t at : ListEntries(chunk, listOffset, 40, room, "backgrounds")) {
    if (i >= 8) break;
    RoomBackground& b = room.backgrounds[i++];
    if (at == 0) continue;
    b.visible = file.I32(at) != 0;
    b.foreground = file.I32(at + 4) != 0;
    b.index = file.I32(at + 8);
    b.x = float(file.I32(at + 12));
    b.y = float(file.I32(at + 16));
    b.tileH = file.I32(at + 20) != 0;
    b.tileV = file.I32(at + 24) != 0;
    b.hspeed = float(file.I32(at + 28));
    b.vspeed = float(file.I32(at + 32));
    // Stretching needs the background's size, which the background table
    // gives; without it the scale stays 1.
  }
}

void ReadViews(const RoomChunk& chunk, uint32_t listOffset, CRoom& room) {
  const Container& file = chunk.file;
  int32_t i = 0;
  for (uint64_t at : ListEntries(chunk, listOffset, 56, room, "views")) {
    if (i >= 8) break;
    RoomView& v = room.views[i++];
    if (at == 0) continue;
    v.visible = file.I32(at) != 0;
    v.xview = float(file.I32(at + 4)), v.yview = float(file.I32(at + 8));
    v.wview = float(file.I32(at + 12)), v.hview = float(file.I32(at + 16));
    v.xport = file.I32(at + 20), v.yport = file.I32(at + 24);
    v.wport = file.I32(at + 28), v.hport = file.I32(at + 32);
    v.angle = 0;
    v.hborder = file.I32(at + 36), v.vborder = file.I32(at + 40);
    v.hspeed = file.I32(at + 44), v.vspeed = file.I32(at + 48);
    v.object = file.I32(at + 52);
  }
}

void ReadRoom(const RoomChunk& chunk, uint64_t at, int32_t version, CRoom& room) {
  const Container& file = chunk.file;
  file.Require(at, version >= 6 ? 88 : 56);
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
  // A room that names creation code gets its entry even when the container
  // carries no code and no compiled table is linked in: the entry then runs
  // nothing, but entering the room still counts as running it, so a headless
  // run ends there as it does with code.
  if (creation != -1) {
    room.creationCode = new CCode(creation, 0);
    room.ownsCreationCode = true;
  }
  const uint32_t flags = file.U32(at + 36);
  room.viewsEnabled = flags & 1;
  room.clearWindow = flags & 2;
  room.clearDisplayBuffer = (flags & 4) == 0;
  room.formatVersion = int32_t(flags >> 16);
  ReadBackgrounds(chunk, file.U32(at + 40), room);
  ReadViews(chunk, file.U32(at + 44), room);
  ReadInstances(chunk, file.U32(at + 48), room);
  ReadTiles(chunk, file.U32(at + 52), room);
  if (version >= 6) {
    room.physicsWorld = file.U32(at + 56) != 0;
    room.gravityX = Real_TruncToInt32(file.F32(at + 76));
    room.gravityY = Real_TruncToInt32(file.F32(at + 80));
    room.pixelToMetre = file.F32(at + 84);
  }
  // Room format 2 and above carry layers (the header's version 6 entry).
  if (version >= 6 && room.formatVersion >= 2) {
    file.Require(at, 92);
    Layer_BuildFromRoomData(&room, file, file.U32(at + 88));
  }
}

// The definition colour 0xAARRGGBB as an instance blend 0x00BBGGRR.

}  // namespace

// ---------------------------------------------------------------------------
// Room tables

void Room_LoadChunk(const ChunkView& body, int32_t version) {
  Room_FreeAll();
  const uint32_t count = body.Count(0, 4);
  auto& rooms = Rooms();
  rooms.resize(count);
  const RoomChunk chunk{body.Data(), body.Offset(), uint64_t(body.Offset()) + body.Length()};
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    rooms[i] = std::make_unique<CRoom>();
    ReadRoom(chunk, at, version, *rooms[i]);
  }
}

void Room_SetTemplate(int32_t index, std::unique_ptr<CRoom> room) {
  if (index < 0) return;
  auto& rooms = Rooms();
  if (int32_t(rooms.size()) <= index) rooms.resize(index + 1);
  rooms[index] = std::move(room);
}

void Room_FreeAll() {
  Room_SetCurrent(-1, nullptr);
  g_runtime.clear();
  Rooms().clear();
  g_order.clear();
}

int32_t Room_Count() { return int32_t(Rooms().size()); }
bool Room_Exists(int32_t index) { return index >= 0 && index < Room_Count() && Rooms()[index] != nullptr; }
CRoom* Room_Get(int32_t index) { return Room_Exists(index) ? Rooms()[index].get() : nullptr; }
const char* Room_Name(int32_t index) { return Room_Exists(index) ? Rooms()[index]->name.c_str() : "<undefined>"; }

int32_t Room_Find(const char* name) { return name != nullptr ? Room_Find(std::string_view(name)) : -1; }

int32_t Room_Find(std::string_view wanted) {
  for (int32_t i = 0; i < Room_Count(); ++i) {
    if (Rooms()[i] != nullptr && Rooms()[i]->name == wanted) return i;
  }
  return -1;
}

void Room_SetOrder(const std::vector<int32_t>& order) { g_order = order; }
int32_t Room_First() { return g_order.empty() ? -1 : g_order.front(); }
int32_t Room_Last() { return g_order.empty() ? -1 : g_order.back(); }

int32_t Room_Previous(int32_t room) {
  for (size_t i = 1; i < g_order.size(); ++i) {
    if (g_order[i] == room) return g_order[i - 1];
  }
  return -1;
}

int32_t Room_Next(int32_t room) {
  if (g_order.size() < 2) return -1;
  for (size_t i = g_order.size() - 1; i-- > 0;) {
    if (g_order[i] == room) return g_order[i + 1];
  }
  return -1;
}

void Room_SetLastInstanceId(int32_t id) { g_lastInstanceId = id; }
int32_t Room_LastInstanceId() { return g_lastInstanceId; }
void Room_SetLastTileId(int32_t id) { Room_SetTileIdCounter(id); }

std::vector<std::unique_ptr<CRoom>>& Room_RuntimeTable() { return g_runtime; }
CRoom* Room_Current() { return g_current; }
int32_t Room_CurrentIndex() { return g_currentIndex; }

void Room_SetCurrent(int32_t index, CRoom* room) {
  g_currentIndex = index;
  g_current = room;
  Game_SetRoomSpeedSource(room != nullptr ? &room->speed : nullptr);
  Room_BindLists(room != nullptr ? &room->active : nullptr, room != nullptr ? &room->deactivated : nullptr);
}

int32_t& Instance_MarkedCount() { return g_markedCount; }

RoomServices& Room_Services() {
  static RoomServices services;
  return services;
}

// ---------------------------------------------------------------------------
// The room record

CRoom::~CRoom() {
  // Instances are destroyed with their room as the current room, so that
  // their destruction finds the lists they are in.
  CRoom* previous = g_current;
  const int32_t previousIndex = g_currentIndex;
  const bool wasCurrent = previous == this;
  Room_SetCurrent(g_currentIndex, this);
  if (Game_Settings().secondGeneration) CleanUpLeaving();
  // Layers first: freeing their elements clears the flags of live instances.
  Layer_ClearRoom(this);
  DeleteAllDeactivated();
  DeleteAllActive();
  if (physics != nullptr && World_PhysicsHooks().freeRoomWorld != nullptr) World_PhysicsHooks().freeRoomWorld(this);
  if (Game_Settings().secondGeneration && Room_Services().destroyCamera != nullptr) {
    for (RoomView& v : views) Room_Services().destroyCamera(v.camera);
  }
  if (wasCurrent) {
    Room_SetCurrent(-1, nullptr);
  } else {
    Room_SetCurrent(previousIndex, previous);
  }
  if (ownsCreationCode) delete creationCode;
}

void CRoom::Assign(const CRoom& s, bool createInstances) {
  name = s.name;
  caption = s.caption;
  width = s.width, height = s.height, speed = s.speed, persistent = s.persistent;
  colour = s.colour, showColour = s.showColour;
  creationCode = s.creationCode;
  ownsCreationCode = false;
  codeText = s.codeText;
  physicsWorld = s.physicsWorld, gravityX = s.gravityX, gravityY = s.gravityY, pixelToMetre = s.pixelToMetre;
  std::copy(std::begin(s.backgrounds), std::end(s.backgrounds), std::begin(backgrounds));
  viewsEnabled = s.viewsEnabled, clearWindow = s.clearWindow, clearDisplayBuffer = s.clearDisplayBuffer;
  std::copy(std::begin(s.views), std::end(s.views), std::begin(views));
  if (Game_Settings().secondGeneration && Room_Services().cloneCamera != nullptr) {
    for (RoomView& v : views) v.camera = Room_Services().cloneCamera(v.camera);
  }
  instances = s.instances;
  tileDefs = s.tileDefs;
  Layer_CopyRoom(this, &s);
  if (!createInstances) return;
  if (physicsWorld && physics == nullptr && World_PhysicsHooks().createRoomWorld != nullptr) {
    World_PhysicsHooks().createRoomWorld(this);
  }
  for (const RoomInstanceData& d : s.instances) {
    if (d.objectIndex < 0) continue;
    auto* instance = new CInstance(float(d.x), float(d.y), d.id, d.objectIndex, true);
    instance->creationCode = d.creationCode >= 0 ? Code_GetEntry(d.creationCode) : nullptr;
    instance->preCreateCode = d.preCreateCode >= 0 ? Code_GetEntry(d.preCreateCode) : nullptr;
    instance->image_xscale = d.xscale;
    instance->image_yscale = d.yscale;
    instance->image_blend = Colour_SwapRedBlue(d.colour);
    instance->image_alpha = float(d.colour >> 24) / 255.0f;
    instance->image_angle = d.rotation;
    InstanceList_InsertByDepth(active, instance);
    Instance_MapInsert(instance->id, instance);
    Collision_AddInstance(instance);
    WorldPhysics_CreateBody(instance, this);
    createdIds.push_back(instance->id);
  }
  tiles.clear();
  for (const RoomTileDef& t : s.tileDefs) {
    RoomTile tile;
    tile.x = float(t.x), tile.y = float(t.y), tile.depth = float(t.depth);
    tile.background = t.background;
    tile.left = t.left, tile.top = t.top, tile.width = t.width, tile.height = t.height;
    tile.id = t.id, tile.xscale = t.xscale, tile.yscale = t.yscale;
    tile.blend = int32_t(t.colour & 0xFFFFFF);
    tile.alpha = float(t.colour >> 24) / 255.0f;
    tile.visible = true;
    tiles.push_back(tile);
  }
}

CInstance* CRoom::AddInstance(float x, float y, int32_t object) {
  auto* instance = new CInstance(x, y, ++g_lastInstanceId, object, true);
  InstanceList_InsertByDepth(active, instance);
  Instance_MapInsert(instance->id, instance);
  Layer_AddInstanceToRoom(this, instance);
  Collision_AddInstance(instance);
  WorldPhysics_CreateBody(instance, this);
  return instance;
}

CInstance* CRoom::AddInstanceAtDepth(float x, float y, float depth, int32_t object) {
  auto* instance = new CInstance(x, y, ++g_lastInstanceId, object, true);
  instance->depth = depth;
  InstanceList_InsertByDepth(active, instance);
  Instance_MapInsert(instance->id, instance);
  Layer_AddInstanceToRoom(this, instance);
  Collision_AddInstance(instance);
  WorldPhysics_CreateBody(instance, this);
  return instance;
}

CInstance* CRoom::CreateInstanceOnLayer(float x, float y, CLayer* layer, int32_t object) {
  if (layer == nullptr) return nullptr;
  auto* instance = new CInstance(x, y, ++g_lastInstanceId, object, true);
  instance->depth = float(layer->depth);
  InstanceList_InsertByDepth(active, instance);
  Instance_MapInsert(instance->id, instance);
  Layer_AddInstance(this, layer, instance);
  Collision_AddInstance(instance);
  WorldPhysics_CreateBody(instance, this);
  return instance;
}

namespace {

bool InList(const InstanceList& list, const CInstance* instance) {
  return instance->previous != nullptr || instance->next != nullptr || list.head == instance;
}

}  // namespace

void CRoom::UnlinkInstance(CInstance* instance) {
  if (instance->deactivated && InList(deactivated, instance)) {
    InstanceList_Unlink(deactivated, instance);
  } else {
    InstanceList_Unlink(active, instance);
  }
}

void CRoom::DeleteInstance(CInstance* instance) {
  // A persistent room's instance left the map when the room was left; another
  // instance may hold its id by now.
  Layer_RemoveInstance(this, instance);
  if (Instance_Find(instance->id) == instance) Instance_MapRemove(instance->id);
  UnlinkInstance(instance);
  delete instance;
}

void CRoom::DeleteAllActive() {
  while (CInstance* instance = active.head) {
    Deferred_ForgetInstance(instance);
    InstanceList_Unlink(active, instance);
    if (Instance_Find(instance->id) == instance) Instance_MapRemove(instance->id);
    delete instance;
  }
}

void CRoom::DeleteAllDeactivated() {
  while (CInstance* instance = deactivated.head) {
    InstanceList_Unlink(deactivated, instance);
    if (Instance_Find(instance->id) == instance) Instance_MapRemove(instance->id);
    delete instance;
  }
}

void CRoom::RemoveMarkedInstances() {
  // Past this many removals one rebuild of the index is cheaper than taking
  // each rectangle out on its own.
  constexpr int32_t kRebuildAbove = 250;
  const bool rebuild = Collision_Settings().spatialIndex && g_markedCount > kRebuildAbove;
  if (rebuild) Collision_DeleteTree();
  // The link and `marked` share a line.
  InstanceListWalk walk(Room_ActiveWalkOrder(), InstanceListWalk::Lines::Link);
  for (CInstance* instance = active.head; instance != nullptr;) {
    CInstance* next = instance->next;
    walk.Visit(instance);
    if (instance->marked) {
      PointerSet_Remove(Instance_DepthSet(), instance);
      DeleteInstance(instance);
    }
    instance = next;
  }
  if (rebuild) Collision_RebuildTree();
  g_markedCount = 0;
}

void CRoom::UpdateActiveLists() {
  for (CInstance* instance = deactivated.head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (!instance->deactivated) {
      InstanceList_Unlink(deactivated, instance);
      InstanceList_InsertByDepth(active, instance);
      if (instance->object != nullptr) instance->object->AddInstance(instance);
    }
    instance = next;
  }
  for (CInstance* instance = active.head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->deactivated) {
      InstanceList_Unlink(active, instance);
      // Appended at the tail: the deactivated list keeps no depth order.
      instance->previous = deactivated.tail;
      instance->next = nullptr;
      if (deactivated.tail != nullptr) deactivated.tail->next = instance;
      else deactivated.head = instance;
      deactivated.tail = instance;
      ++deactivated.count;
      if (instance->object != nullptr) instance->object->RemoveInstance(instance);
    }
    instance = next;
  }
}

void CRoom::CleanUpLeaving() {
  for (CInstance* instance = active.head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->IsActive() && !instance->persistent)
      PerformEvent(instance, instance, instance->object_index, EVENT_CLEANUP, 0);
    instance = next;
  }
}

void CRoom::CleanUpPersistent() {
  for (CInstance* instance = active.head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->persistent) PerformEvent(instance, instance, instance->object_index, EVENT_CLEANUP, 0);
    instance = next;
  }
}
