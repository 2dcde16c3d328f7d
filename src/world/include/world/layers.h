// Room layers: a room of a game that uses room layers keeps its drawable
// content in a list of layers sorted by ascending depth, each holding a list
// of elements (backgrounds, instances, tile batches, sprites, tilemaps,
// particle systems and single tiles). This header holds the records, the
// room's lookup maps, and the operations that create, find, move, bind and
// free layers and elements; the builtins and the drawing sit on top of it.
//
// Ids are handles: layers and elements are found through the room's maps,
// never kept across a room change by pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ports.h"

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
  float extra = 0;  // carried unchanged by copies and snapshots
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

  std::unique_ptr<LayerBackgroundData> background;       // kind 1
  int32_t instanceId = -1;                               // kind 2
  CInstance* instance = nullptr;                         // kind 2, while bound
  std::vector<LayerTileRecord> batchSource;              // kind 3
  std::vector<LayerPreparedTile> batchTiles;             // kind 3, while prepared
  LayerSpriteData sprite;                                // kind 4
  LayerTilemapData tilemap;                              // kind 5
  int32_t particleSystem = -1;                           // kind 6
  LayerTileData tile;                                    // kind 7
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

// What layer elements of particle systems ask of the particle module: the
// drawing of a system that draws automatically. Unbound: nothing is drawn.
#define LAYER_PARTICLE_PORTS(PORT)                   \
  PORT(drawAutomatic, nullptr, void(int32_t system))

struct LayerParticleHooks {
  LAYER_PARTICLE_PORTS(VESK_PORT_MEMBER)
};
LayerParticleHooks& Layer_ParticleHooks();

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

// The layer builtins: layers, elements and tilemaps; the tile-word builtins
// (masks, frames and the tile_* words) are registered after the two tilemap
// drawing builtins, which the room's drawing registers.
void InitLayerFunctions();
void Layer_RegisterTilemapFunctions();
void Layer_RegisterTileWordFunctions();
void Layer_RegisterElementFunctions();
