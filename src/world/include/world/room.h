// Rooms, their layers and time lines: the room templates the game file
// describes, the room order and the run-time rooms that own the live
// instances while they are played; the layers that hold the drawable content
// of a room in games that use room layers, with what the layer builtins
// (the world's and the scene's) share; and the time lines instances run
// through the room's steps. Its part, which the world's own sources include
// by itself:
//   room/run_state.h  the run through the rooms: the pending room, the
//                     step's count and time, the draw-event switch, and the
//                     values game code reads as global variables.
#pragma once

#include <string_view>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/program.h"
#include "world/instance.h"
#include "platform/ports.h"
#include "world/room/run_state.h"

// ============================================================================
// Layers
//
// Room layers: a room of a game that uses room layers keeps its drawable
// content in a list of layers sorted by ascending depth, each holding a list
// of elements (backgrounds, instances, tile batches, sprites, tilemaps,
// particle systems and single tiles). This header holds the records, the
// room's lookup maps, and the operations that create, find, move, bind and
// free layers and elements; the builtins and the drawing sit on top of it.
//
// Ids are handles: layers and elements are found through the room's maps,
// never kept across a room change by pointer.

struct CInstance;
struct CRoom;
class Container;
class IBuffer;
struct RValue;

enum LayerElementKind : int32_t {
  LAYER_ELEMENT_BACKGROUND = 1,
  LAYER_ELEMENT_INSTANCE = 2,
  LAYER_ELEMENT_TILE_BATCH = 3,
  LAYER_ELEMENT_SPRITE = 4,
  LAYER_ELEMENT_TILEMAP = 5,
  LAYER_ELEMENT_PARTICLES = 6,
  LAYER_ELEMENT_TILE = 7,
};

inline constexpr uint32_t TILE_INDEX_MASK = 0x7FFFF;
inline constexpr uint32_t TILE_MIRROR = 1u << 28;
inline constexpr uint32_t TILE_FLIP = 1u << 29;
inline constexpr uint32_t TILE_ROTATE = 1u << 30;
inline constexpr uint32_t TILE_DEFAULT_MASK = 0x7FFFFFFF;
// Tilemaps larger than this many cells are refused (a map of the largest
// room at one pixel per cell still fits).
inline constexpr int64_t TILEMAP_MAX_CELLS = int64_t(1) << 26;

struct LayerBackgroundData {
  bool visible = true, foreground = false;
  int32_t sprite = -1;
  bool htiled = false, vtiled = false;
  float xscale = 1, yscale = 1;
  bool stretch = false;
  int32_t blend = -1;  // script colour
  float alpha = 1, imageIndex = 0, imageSpeed = 1;
  int32_t speedType = 0;  // 1: frames per game frame; else frames per second
};

struct LayerSpriteData {
  int32_t sprite = -1;
  float imageIndex = 0, imageSpeed = 1;
  int32_t speedType = 0;
  float xscale = 1, yscale = 1, angle = 0;
  int32_t blend = -1;
  float alpha = 1, x = 0, y = 0;
};

struct LayerTilemapData {
  int32_t tileSet = -1;  // background index
  float x = 0, y = 0;
  int32_t width = 0, height = 0;  // cells
  float frame = 0;
  std::vector<uint32_t> cells;  // row-major tile words
  uint32_t mask = TILE_DEFAULT_MASK;
};

struct LayerTileData {
  bool visible = true;
  int32_t sprite = -1;
  float x = 0, y = 0;
  int32_t width = 0, height = 0;
  float xscale = 1, yscale = 1;
  float extra = 0;     // carried unchanged by copies and snapshots
  int32_t blend = -1;  // red and blue exchanged, except tiles from room data
  float alpha = 1;
  int32_t left = 0, top = 0;
};

// A tile of a tile batch as the room data gives it, and prepared for drawing.
struct LayerTileRecord {
  int32_t x = 0, y = 0, background = -1, left = 0, top = 0, width = 0, height = 0, depth = 0, id = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
};
struct LayerPreparedTile {
  float x = 0, y = 0;
  int32_t background = -1, left = 0, top = 0, width = 0, height = 0;
  float depth = 0;
  int32_t id = 0;
  float xscale = 1, yscale = 1;
  int32_t blend = 0xFFFFFF;
  float alpha = 1;
  int32_t visible = 1;
};

struct CLayer;

struct CLayerElement {
  int32_t kind = 0;
  int32_t id = -1;
  bool prepared = false;
  std::string name;
  CLayer* layer = nullptr;
  CLayerElement* next = nullptr;
  CLayerElement* prev = nullptr;

  std::unique_ptr<LayerBackgroundData> background;  // kind 1
  int32_t instanceId = -1;                          // kind 2
  CInstance* instance = nullptr;                    // kind 2, while bound
  std::vector<LayerTileRecord> batchSource;         // kind 3
  std::vector<LayerPreparedTile> batchTiles;        // kind 3, while prepared
  LayerSpriteData sprite;                           // kind 4
  LayerTilemapData tilemap;                         // kind 5
  int32_t particleSystem = -1;                      // kind 6
  LayerTileData tile;                               // kind 7
};

struct CLayer {
  int32_t id = -1;
  int32_t depth = 0;  // larger is further back
  float x = 0, y = 0, hspeed = 0, vspeed = 0;
  bool visible = true;
  bool beingDestroyed = false;
  bool dynamic = false;  // made for a depth; destroyed when left empty
  std::string name;      // empty: none
  int32_t beginScript = -1, endScript = -1, shader = -1;
  CLayerElement* first = nullptr;
  CLayerElement* last = nullptr;
  int32_t count = 0;
  CLayer* next = nullptr;
  CLayer* prev = nullptr;
};

// A room's layers: the list (ascending depth) and the lookup maps.
struct RoomLayers {
  RoomLayers() = default;
  ~RoomLayers();
  RoomLayers(const RoomLayers&) = delete;
  RoomLayers& operator=(const RoomLayers&) = delete;

  CLayer* first = nullptr;
  CLayer* last = nullptr;
  int32_t count = 0;
  std::unordered_map<int32_t, CLayer*> layers;
  std::unordered_map<int32_t, CLayerElement*> elements;
  std::unordered_map<int32_t, CLayerElement*> instances;  // instance id -> its element
  CLayerElement* lastFound = nullptr;
};

// ---------------------------------------------------------------------------
// Process-wide settings

// Whether the game uses room layers (any room carries layer data).
bool& Layer_GameUsesLayers();
uint32_t& Layer_GlobalTileMask();
// The room index layer builtins aim at; -1 the current room.
int32_t& Layer_TargetRoomIndex();
struct LayerForcedDepth {
  bool forced = false;
  int32_t depth = 0;
};
LayerForcedDepth& Layer_ForcedDepth();
// True once a layer has a begin or end script (the renderer then runs them).
bool Layer_HaveScripts();
void Layer_NoteScript(int32_t script);

// ---------------------------------------------------------------------------
// Layers

CRoom* Layer_GetTargetRoom();
CLayer* Layer_GetFromID(CRoom* room, int32_t id);
CLayer* Layer_GetFromName(CRoom* room, const char* name);
CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool dynamicOnly);
CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name);
CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth);
void Layer_InsertSorted(CRoom* room, CLayer* layer);
void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth);
void Layer_Destroy(CRoom* room, int32_t layerId);
// A new element of a kind, not yet on a layer.
CLayerElement* Layer_NewElement(int32_t kind);
// The public take of a particle-system element, for the particle module.
CLayerElement* Layer_NewParticleSystemElement();

// Particle systems on the current room's layers, for the particle module:
// the layer a builtin argument names in the target room (-1 none), a layer's
// depth there, whether the target room is the current one, a new element for
// a system on a layer or at a depth (a layer made for it when none; -1 when
// nothing was made), and an element freed with its emptied dynamic layer.
int32_t Layer_FindLayerArgument(const RValue* argument);
bool Layer_TargetLayerDepth(int32_t layerId, int32_t* depth);
bool Layer_TargetIsCurrent();
int32_t Layer_AttachParticleSystem(int32_t system, int32_t layerId);
int32_t Layer_AttachParticleSystemAtDepth(int32_t system, int32_t depth);
void Layer_RemoveParticleSystemElement(int32_t element);

// ---------------------------------------------------------------------------
// Elements

int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool prepare);
int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* element, bool prepare, bool createLayer);
void Layer_LinkElement(CRoom* room, CLayer* layer, CLayerElement* element, bool atEnd);
void Layer_UnlinkElement(CLayer* layer, CLayerElement* element);
CLayerElement* Layer_FindElement(CRoom* room, int32_t id, CLayer** layer = nullptr);
CLayerElement* Layer_GetElementByName(CLayer* layer, const char* name);
CLayerElement* Layer_GetElementInLayer(CLayer* layer, int32_t id);
void Layer_FreeElement(CRoom* room, CLayer* layer, CLayerElement* element, bool destroyInstance);
void Layer_DeleteElement(CRoom* room, int32_t id, bool destroyEmptyDynamicLayer, bool destroyInstance);
void Layer_MoveElement(CRoom* room, CLayerElement* element, CLayer* layer);
void Layer_PrepareElement(CRoom* room, CLayer* layer, CLayerElement* element);
void Layer_DetachElement(CLayerElement* element);
// Resizes a tilemap keeping the top-left cells (a size below 1 becomes 1).
void Tilemap_Resize(CLayerElement* element, int32_t width, int32_t height);

// ---------------------------------------------------------------------------
// Instances on layers

void Layer_AddInstance(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_AttachInstance(CRoom* room, CLayer* layer, CLayerElement* element);
void Layer_DetachInstance(CLayerElement* element);
void Layer_AddInstanceToRoom(CRoom* room, CInstance* instance);
void Layer_RemoveInstance(CRoom* room, CInstance* instance);
void Layer_RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_RemoveInstanceElement(CRoom* room, CLayer* layer, int32_t instanceId);
void Layer_UpdateInstanceDepth(CRoom* room, CInstance* instance);
void Layer_RepositionInstance(CRoom* room, CInstance* instance);
void Layer_OrderInstanceElements(CLayer* layer);
int32_t Layer_GetInstanceLayerID(CRoom* room, int32_t instanceId);

// ---------------------------------------------------------------------------
// Rooms

// Builds the layer list at `listOffset` of the game file into an empty room.
// Throws ContainerError on data that does not fit the file.
void Layer_BuildFromRoomData(CRoom* room, const Container& file, uint32_t listOffset);
void Layer_PrepareRoom(CRoom* room);
void Layer_CleanUpRoom(CRoom* room);
void Layer_ClearRoom(CRoom* room);
void Layer_CopyRoom(CRoom* destination, const CRoom* source);
// A layer's snapshot as typed buffer values (its fields, then its
// backgrounds, tilemaps, sprites and single tiles) and one read back into a
// room (a null room: read and dropped). A snapshot that runs out or declares
// a tilemap that cannot fit is refused with a console message: false, the
// room unchanged. ReadBackground reads the thirteen values of one background.
void Layer_WriteToBuffer(const CLayer* layer, IBuffer* buffer);
bool Layer_ReadFromBuffer(CRoom* room, IBuffer* buffer);
bool Layer_ReadBackground(LayerBackgroundData* data, IBuffer* buffer);
// The largest layer id the room data holds; run-time ids stay above it.
int32_t& Layer_LargestDataLayerId();

// ============================================================================
// Rooms
//
// Rooms: the templates the game file describes (settings, backgrounds, views,
// the instances and tiles a room starts with), the room order, and the
// run-time rooms that own the live instances while they are played.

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
int32_t Room_Find(std::string_view name);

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

// ============================================================================
// Time lines
//
// Time lines: moments (ascending step times, each with code) that an
// instance runs forwards, backwards or looping as its position advances.

class CEvent;

class CTimeLine {
 public:
  CTimeLine() = default;
  ~CTimeLine();
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  // A moment's code: an event, or a script (by index).
  struct Moment {
    int32_t time;
    CEvent* event;   // owned; null for a script moment
    int32_t script;  // -1 for an event moment
  };

  int32_t GetCount() const { return int32_t(moments_.size()); }
  const Moment* Get(int32_t i) const { return i >= 0 && i < GetCount() ? &moments_[i] : nullptr; }
  int32_t GetTime(int32_t i) const { return i >= 0 && i < GetCount() ? moments_[i].time : 0; }
  // The moment at exactly `t`, -1 when none.
  int32_t FindTime(int32_t t) const;
  // First moment at or after `x` (the count when none).
  int32_t FirstAtOrAfter(double x) const;
  // Last moment at or before `x`, -1 when none.
  int32_t LastAtOrBefore(double x) const;
  // Adds an event moment (the loader, tests); times must ascend.
  void AppendEvent(int32_t time, CEvent* event);
  void AddMoment(int32_t time, int32_t script);
  void SetMomentEvent(int32_t time, int32_t script);
  void DeleteMoment(int32_t time);
  void Clear();

  std::string name;

 private:
  std::vector<Moment> moments_;
};

// The time line table; slots may be empty.
void TimeLine_LoadChunk(const ChunkView& body);
int32_t TimeLine_Count();
bool TimeLine_Exists(int32_t index);
// "<undefined>" for an empty or out-of-range slot.
const char* TimeLine_Name(int32_t index);
int32_t TimeLine_Find(const char* name);
int32_t TimeLine_Find(std::string_view name);
CTimeLine* TimeLine_Data(int32_t index);
// Appends "__newtimeline<count>".
int32_t TimeLine_Add();
bool TimeLine_Delete(int32_t index);
void TimeLine_FreeAll();

void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);
// The timeline pass of the step.
void HandleTimeLine();

// ============================================================================
// Layer builtins
//
// What the layer builtin files (the world's and the scene's) share: the
// argument-count check, the debug console texts, and reading a "layer"
// argument (an id, or a name when it is a string).

#define LAYER_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

namespace layer_builtins {

// The builtin's "<name>() - wrong number of arguments" when argc is not `needed`.
bool Count(const char* name, int argc, int needed);
void Console(const char* text);
// The layer of `room` that argument `i` names: by name for a string, else by id.
CLayer* LayerArg(CRoom* room, RValue* args, int i);
// A new one-row array of reals (an empty array for no values).
void ResultArray(RValue& result, const std::vector<double>& values);

}  // namespace layer_builtins
