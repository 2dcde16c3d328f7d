// Data structures for the rest of the runner: ids, the data-structure lock,
// the services that build and fill maps, lists and queues without going
// through a script call, shut-down, and the registration of the ds_* builtins.
//
// Maps (and the map table) may be touched by worker threads: every service
// here that touches a map takes DS_Lock itself. Everything else runs on the
// main thread. Where "HttpMutex" is also held, it is taken first.
#pragma once

#include <cstdint>

#include "core/value.h"

class CDS_List;
class CDS_Map;
class CDS_Grid;
class CDS_Stack;
class CDS_Queue;
class CDS_Priority;

// The recursive data-structure lock (safe to create from any thread first).
void DS_Lock();
void DS_Unlock();

// Registers the ds_* builtins (start-up, once).
void InitDataStructureFunctions();
// Binds ds_grid_set / ds_grid_get to their validating (true) or release-mode
// entry points; release mode also silences the grid queries' mixed warning.
void InitDataStructureAccessors(bool validate);

// ---------------------------------------------------------------------------
// Maps

// One record of DS_MapCreateFromPairs: a string key with a string value when
// `value` is given, else the real.
struct DS_MapPair {
  const char* key;
  double real;
  const char* value;
};
// A new map (256 buckets) holding the pairs (a repeated key keeps its first
// value), stored in a free map slot; its id.
int32_t DS_MapCreateFromPairs(int32_t count, const DS_MapPair* pairs);
// The map of a valid id, else null (read under the lock).
CDS_Map* DS_GetMap(int32_t id);
// Adds a string key with a real; false without a key or for an invalid id
// (true also when the key was present and kept its value).
bool DS_MapAddRealDirect(int32_t id, const char* key, double real);
// As ds_map_destroy: destroys the map and its nested structures.
void DS_MapDestroy(int32_t id);
int32_t DS_MapCreate();
void DS_MapClear(int32_t id);
// As ds_map_find_value(map, key) for each of `count` keys, in one hold of
// the lock and one look-up of the map: results[k] receives a copy of the
// value held at keys[k], or is made undefined when the map holds none there.
// An id that names no map is reported once per key, as that many calls of
// the builtin report it, and the results are left alone. Keys asked in the
// order of the map's last refill are each found at the first record looked
// at (the networking map's readers ask in the poll's order), and on the
// thread that refilled it, while no map has changed since, without taking
// the lock (DS_MapRefillKept).
void DS_MapFindValues(const RValue* map, int32_t count, const RValue* const* keys, RValue* results);
// Adds copies; false when the key was present. An invalid id is a fatal
// runtime error ("Data structure with index %d, does not exist").
bool DS_MapAdd(int32_t id, const RValue* key, const RValue* value);
void DS_MapAddInt(int32_t id, const char* key, int32_t value);
void DS_MapAddReal(int32_t id, const char* key, double value);
void DS_MapAddInt64(int32_t id, const char* key, int64_t value);
void DS_MapAddString(int32_t id, const char* key, const char* value);
void DS_MapAddList(int32_t id, const char* key, int32_t listId);
// No id test: the caller passes a map that exists.
bool DS_MapInsertReal(int32_t id, const char* key, double value);
bool DS_MapInsertString(int32_t id, const char* key, const char* value);

// ---------------------------------------------------------------------------
// Lists

// The list of a valid id, else null after the report.
CDS_List* DS_GetList(int32_t id);
int32_t DS_ListCreate();
void DS_ListClear(int32_t id);
void DS_ListAddInt64(int32_t id, int64_t value);
// Appends the map id marked as a nested map (the list then owns it).
void DS_ListAddMap(int32_t id, int32_t mapId);
// Appends a copy of `value` (null after the report for an invalid id).
bool DS_ListAdd(int32_t id, const RValue* value);

// ---------------------------------------------------------------------------
// Queues

// A queue record: a pointer value when `pointer` is set, else the real.
struct DS_QueueRecord {
  double real;
  void* pointer;
};
int32_t DS_QueueCreate();
void DS_QueueEnqueueValues(int32_t id, int32_t count, const DS_QueueRecord* records);
// `out` receives the head value (undefined when empty); nothing for id < 0.
void DS_QueueDequeue(int32_t id, RValue* out);
int32_t DS_QueueSize(int32_t id);
void DS_QueueClear(int32_t id);

// ---------------------------------------------------------------------------
// Other kinds and tables

int32_t DS_StackCreate();
// A new grid of w x h cells, all the real 0.
int32_t DS_GridCreate(int32_t width, int32_t height);
// The size of the grid of a valid id; false (nothing written) otherwise.
bool DS_GridSize(int32_t id, int32_t* width, int32_t* height);
// Stores a real in cell (x, y); nothing for an invalid id or a cell outside.
void DS_GridSetReal(int32_t id, int32_t x, int32_t y, double value);
// Slot arrays and their counts (an empty slot is null), for the collector,
// the debugger views and loaders that fill a structure directly.
CDS_Stack** DS_GetStackTable(int32_t* count);
CDS_Queue** DS_GetQueueTable(int32_t* count);
CDS_Priority** DS_GetPriorityTable(int32_t* count);
CDS_Grid** DS_GetGridTable(int32_t* count);
// Take DS_Lock around these two.
CDS_Map** DS_GetMapTable(int32_t* count);
CDS_List** DS_GetListTable(int32_t* count);

// Shut-down (and a game's restart): destroys every structure of every kind.
void DS_DestroyAll();
inline void DS_FreeAll() { DS_DestroyAll(); }
// Times DS_DestroyAll has run: an id kept from before the last one names
// nothing of the holder's any more, even where a new structure took it.
uint32_t DS_DestroyAllCount();

// The object collector's root marker: every object a structure's values
// refer to is reachable. Takes the data-structure lock.
void DS_MarkForCollector(uint32_t* bitmap, int32_t bitCount);
