// Rooms: the templates the game file describes (settings, backgrounds, views,
// the instances and tiles a room starts with), the room order, and the
// run-time rooms that own the live instances while they are played.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/container.h"
#include "world/instance.h"
#include "world/layers.h"
#include "platform/ports.h"

class CCode;
struct PhysicsWorld;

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

struct RoomTileDef {
  int32_t x, y, background, left, top, width, height, depth, id;
  float xscale, yscale;
  uint32_t colour;  // 0xAARRGGBB
};

struct RoomTile {
  float x = 0, y = 0;
  int32_t background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  float depth = 0;
  int32_t id = 0;
  float xscale = 1, yscale = 1;
  int32_t blend = 0xFFFFFF;
  float alpha = 1;
  bool visible = true;
};

struct RoomBackground {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;
  float x = 0, y = 0;
  bool tileH = true, tileV = true;
  float hspeed = 0, vspeed = 0;
  float xscale = 1, yscale = 1;
  int32_t blend = 0xFFFFFF;
  float alpha = 1;
};

struct RoomView {
  bool visible = false;
  float xview = 0, yview = 0, wview = 640, hview = 480;
  int32_t xport = 0, yport = 0, wport = 640, hport = 480;
  float angle = 0;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;
  int32_t object = -1;
  int32_t surface = -1;
  int32_t camera = -1;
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
  CCode* creationCode = nullptr;  // owned by templates; shared by run-time rooms
  std::string codeText;           // creation-code text stored by room_set_code
  bool ownsCreationCode = false;
  bool viewsEnabled = false;
  bool clearWindow = false;
  bool clearDisplayBuffer = true;
  int32_t formatVersion = 0;
  bool physicsWorld = false;
  int32_t gravityX = 0, gravityY = 0;
  float pixelToMetre = 0;
  // The run-time room's physics world (owned by the physics layer), null
  // when it has none.
  PhysicsWorld* physics = nullptr;
  RoomBackground backgrounds[8];
  RoomView views[8];
  std::vector<RoomInstanceData> instances;
  std::vector<RoomTileDef> tileDefs;

  // Run-time state.
  InstanceList active;
  InstanceList deactivated;
  std::vector<int32_t> createdIds;  // made from the definitions, events pending
  std::vector<RoomTile> tiles;
  int32_t lastFoundTile = -1;
  // The room's layers (games that use room layers).
  RoomLayers layers;

  // A definition record of the room's own: speed 30, no instances, no tiles.
  void CreateEmptyData();
  // Appends an instance definition (position truncated to whole pixels, no
  // creation code, scales 1, opaque white, no rotation) with the next
  // instance id, which it returns.
  int32_t AddInstanceDefinition(float x, float y, int32_t object);
  // Appends a tile definition with the next tile id, which it returns.
  int32_t AddTile(int32_t background, int32_t left, int32_t top, int32_t tileWidth, int32_t tileHeight, int32_t x,
                  int32_t y, int32_t depth, float xscale, float yscale, uint32_t colour);
  void ClearTileDefinitions();

  // A run-time room made from a template: settings, and with
  // `createInstances` the live instances and tiles of its definitions (no
  // event runs).
  void Assign(const CRoom& source, bool createInstances);
  // Creation primitives: a fresh id, the active list by depth, the id map.
  CInstance* AddInstance(float x, float y, int32_t object);
  CInstance* AddInstanceAtDepth(float x, float y, float depth, int32_t object);
  // At the layer's depth and on that very layer; null for a null layer.
  CInstance* CreateInstanceOnLayer(float x, float y, CLayer* layer, int32_t object);
  void UnlinkInstance(CInstance* instance);
  // Off the id map and its list, then destroyed.
  void DeleteInstance(CInstance* instance);
  void DeleteAllActive();
  void DeleteAllDeactivated();
  // The deferred destruction pass: deletes every marked active instance.
  void RemoveMarkedInstances();
  // Moves instances between the active and deactivated lists by their flag.
  void UpdateActiveLists();
  // Clean Up on every persistent active instance (game end).
  void CleanUpPersistent();
  // Clean Up on every active instance that is not persistent (a
  // second-generation room being destroyed).
  void CleanUpLeaving();

  // Run-time tiles.
  int32_t AddRuntimeTile(const RoomTile& tile);
  void DeleteTile(int32_t index);
  int32_t FindTile(int32_t id);
  void HideTileLayer(float depth);
  void ShowTileLayer(float depth);
  void ShiftTileLayer(float depth, float dx, float dy);
  void SetTileLayerDepth(float depth, float newDepth);
  void DeleteTileLayer(float depth);
  void DeleteTileLayerAt(float depth, float x, float y);
  int32_t FindTileAt(float depth, float x, float y);
  void SortTiles();
  void ScrollBackgrounds();
  // Rooms with layers: layers scroll, their images and tilemaps animate.
  void AnimateLayers();
};

// Replaces the room table with the file's rooms. Throws ContainerError on data
// that does not fit the file.
void Room_LoadChunk(const ChunkView& body, int32_t version);
void Room_FreeAll();
// Rooms made while the game runs. Room_Add appends an empty room named
// "__newroom<index>"; Room_Duplicate appends a copy of a room's settings and
// definitions under such a name (-1 when `index` is not a room); Room_Assign
// gives room `index` the settings and definitions of room `source`, keeping
// its own name (false unless both are rooms). Instances are made only when a
// room is entered.
int32_t Room_Add();
int32_t Room_Duplicate(int32_t index);
bool Room_Assign(int32_t index, int32_t source);
// Puts a template at `index`, growing the table with holes.
void Room_SetTemplate(int32_t index, std::unique_ptr<CRoom> room);
int32_t Room_Count();
bool Room_Exists(int32_t index);
CRoom* Room_Get(int32_t index);
// "<undefined>" for a hole or an index outside the table.
const char* Room_Name(int32_t index);
// The first room of that exact name, -1 when none.
int32_t Room_Find(const char* name);

// The room order of the game header.
void Room_SetOrder(const std::vector<int32_t>& order);
int32_t Room_First();
int32_t Room_Last();
// -1 at the end of the order, for a room not in it, or with fewer than two rooms.
int32_t Room_Previous(int32_t room);
int32_t Room_Next(int32_t room);

// Id counters: the last ids handed out.
void Room_SetLastInstanceId(int32_t id);
int32_t Room_LastInstanceId();
void Room_SetLastTileId(int32_t id);
void Room_SetTileIdCounter(int32_t id);
int32_t Room_NextTileId();
int32_t Room_LastTileId();

// The run-time room table and the room being played.
std::vector<std::unique_ptr<CRoom>>& Room_RuntimeTable();
CRoom* Room_Current();
int32_t Room_CurrentIndex();
// Makes `room` current (its lists become the world's active lists).
void Room_SetCurrent(int32_t index, CRoom* room);

// What rooms ask of the layers above the world in new-style games: a copy
// of a view's camera for a run-time room (-1 when there is none), the
// destruction of a room's view cameras, and notice that a room has become
// current or is being left. Unbound: views keep their camera ids, nothing
// else happens.
#define ROOM_PORTS(PORT)                          \
  PORT(cloneCamera, nullptr, int32_t(int32_t id)) \
  PORT(destroyCamera, nullptr, void(int32_t id))  \
  PORT(roomStarted, nullptr, void())              \
  PORT(roomEnding, nullptr, void())

struct RoomServices {
  ROOM_PORTS(VESK_PORT_MEMBER)
};
RoomServices& Room_Services();

// Instances marked for removal since the room last removed them.
int32_t& Instance_MarkedCount();
