// The runner's generic objects: a bag of properties addressed by integer slot,
// with a prototype link, a place in the one global object table and a mark
// for the object collector. Instances, method values, the global scope and
// the objects of the object-script runtime all derive from it. Also the
// this-stack of the objects object-script code runs on, and the collector
// that releases what nothing reachable refers to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/value.h"
#include "core/value/memory.h"
#include "platform/ports.h"

struct CInstanceBase {
  virtual ~CInstanceBase() = default;
};

// Kinds of ZRObjectBase::kind.
enum ObjectKind : int32_t {
  OBJECT_KIND_PLAIN = 0,
  OBJECT_KIND_INSTANCE = 1,
  OBJECT_KIND_ACCESSOR = 2,
  OBJECT_KIND_METHOD = 3,
};

inline constexpr uint32_t OBJECT_FLAG_EXTENSIBLE = 0x1;
inline constexpr uint32_t OBJECT_FLAG_UNMARKED = 0x2;  // cleared when the collector marks

using PropertyHash = CHashMap<int32_t, RValue*>;
static_assert(sizeof(PropertyHash::Entry) == 16, "an instance's variables: four entries to a cache line");

// A run of property values one instance owns (see ZRObjectBase::cellBlocks):
// the header, then the cells, the cell of place p at p. A free cell's kind
// is PROPERTY_FREE_CELL_KIND, so a read needs nothing beside the cell's own
// line to tell it is taken. The first run covers the places from 0; the
// places past it lie in later runs of PROPERTY_LATER_RUN_CELLS each, made
// only where the instance has a variable and listed in the first run.
struct PropertyBlock {
  PropertyBlock** later;  // the first run's: later run k covers the k-th span past it (or null)
  int32_t laterCount;
  int32_t capacity;

  static size_t Bytes(int32_t capacity) {
    return sizeof(PropertyBlock) + sizeof(RValue) * static_cast<size_t>(capacity);
  }
  RValue* Cells() { return reinterpret_cast<RValue*>(this + 1); }
  const RValue* Cells() const { return reinterpret_cast<const RValue*>(this + 1); }
};
// No value a variable holds has this kind (an unset one with every mark
// bit); one that did would only be looked up in the hash.
inline constexpr uint32_t PROPERTY_FREE_CELL_KIND = 0xFFFFFFFFu;
inline constexpr int32_t PROPERTY_LATER_RUN_CELLS = 64;

// Where the instances of one object keep each variable: its place, given
// out in the order the object's instances first made its variables, the
// same for every instance of the object. An instance keeps a variable's cell
// at that place of its runs whatever order it made its own variables in, so
// a read finds it there without the hash's table, whose lines lie far
// apart. Places are never taken back, and an instance keeps the layout its
// cells were placed by while it has them (see ZRObjectBase::UseLayout), so
// a taken cell at a variable's place is that variable's.
struct PropertyLayout {
  std::vector<int32_t> places;  // by slot; -1: none given yet
  int32_t count = 0;            // places given out
  // How many variables the object's code names, when the game says: an
  // instance's first run covers at least that many, so also the object's
  // first instance, for which no places are given out yet (0: none said).
  int32_t named = 0;

  // The place of slot `n`, given out now if it has none.
  int32_t PlaceOf(int32_t n);
};
// The layout of an object index's instances, made on first use and kept for
// the process (negative indexes have none).
PropertyLayout* PropertyLayout_Of(int32_t objectIndex);

struct ZRObjectBase : CInstanceBase {
  // What every variable read and write looks at comes first, in the record's
  // first cache line: the slot array, or an instance's runs and its layout,
  // the hash, the counts.
  RValue* slots = nullptr;  // null when properties live in the hash
  // An instance's variables lie in runs of its own, each at its place in its
  // object's layout, so the values one event reads share a few cache lines
  // (instead of one line each wherever the shared pool had a free cell) and
  // a read needs no hash. The hash stays the table of record: its order is
  // the variables' order, and it holds every cell, also those made outside
  // the runs. Other objects take their cells from the pool.
  PropertyBlock* cellBlocks = nullptr;  // the first run: null on other objects
  union {
    PropertyLayout* layout = nullptr;  // an instance's: where its object's instances keep their variables
    ZRObjectBase* poolNext;            // another object's, while in the free-object pool
  };
  PropertyHash* propertyHash = nullptr;
  int32_t slotCount;
  uint32_t flags;
  int32_t slotCapacity;
  // The first run's capacity, beside the slot count every read looks at: a
  // read of the first run touches no line of the run but its cell's.
  int32_t firstRunCapacity = 0;
  ZRObjectBase* prototype = nullptr;
  void* scriptBlockA = nullptr;  // owned by the object-script runtime
  void* scriptBlockB = nullptr;
  // Where and how the object was made; only while VM tracing is on.
  struct CreationTrace {
    char* backtrace;
    char* callStack;
  }* creation = nullptr;
  uint32_t markStamp;
  int32_t generation;
  uint32_t creationStamp;
  int32_t objectTableIndex;
  int32_t kind;
  uint32_t defaultSlotKind;  // given to a property value created on first access

  ZRObjectBase(int32_t slotCount, uint32_t defaultSlotKind);
  ~ZRObjectBase() override;
  ZRObjectBase(const ZRObjectBase&) = delete;
  ZRObjectBase& operator=(const ZRObjectBase&) = delete;

  // Slot `index`: the slot array's cell (the array grows to reach it), or the
  // hashed value created with the default slot kind on first access.
  virtual RValue* GetSlot(int32_t index);

  // The slot of a known property name, else null; GetSlotByName adds the name.
  RValue* FindSlot(const char* name);
  RValue* GetSlotByName(const char* name);
  bool HasProperty(const char* name);
  bool IsExtensible() const { return (flags & OBJECT_FLAG_EXTENSIBLE) != 0; }

  // Property setters; all ignored unless the object is extensible. `attributes`
  // becomes the stored value's flags word.
  void AddObject(const char* name, ZRObjectBase* object, uint32_t attributes);
  void AddBool(const char* name, bool value, uint32_t attributes);
  void AddInt(const char* name, int32_t value, uint32_t attributes);
  void AddReal(const char* name, double value, uint32_t attributes);
  void AddString(const char* name, const char* text, uint32_t attributes);
  void AddPtr(const char* name, void* pointer, uint32_t attributes);
  void AddValue(const char* name, const RValue* value, uint32_t attributes);

  // Gives this object a counted copy of every hashed property of `source`.
  void CopyPropertiesFrom(const ZRObjectBase* source);

  // Collector marking: each object at most once per collection.
  void Mark(uint32_t* bitmap, int32_t bitCount);

  // Releases every property, the slot array and the hash (object kept).
  void ReleaseProperties();

  // The property hash; when there is none, first made empty with room for
  // `capacity` keys.
  PropertyHash& EnsurePropertyHash(int32_t capacity);
  // Releases every hashed value and its cell, then the hash.
  void DropPropertyHash();
  // A new property value for the hash's slot `index`: the default slot
  // kind, payload 0.
  RValue* NewCell(int32_t index);
  // Slot `n`'s place in an instance's runs; -1 when it has none yet or the
  // object keeps no runs.
  [[gnu::always_inline]] int32_t RunPlaceOf(int32_t n) const {
    if (cellBlocks == nullptr) return -1;  // non-null only on an instance with a layout
    const std::vector<int32_t>& places = layout->places;
    return static_cast<uint32_t>(n) < places.size() ? places[static_cast<uint32_t>(n)] : -1;
  }
  // The cell at slot `n`'s place in an instance's first run, taken or free
  // (its kind says); null when the slot has no place there. Forced inline:
  // every own-variable read and write of running code starts here.
  [[gnu::always_inline]] RValue* FirstRunPlace(int32_t n) const {
    const int32_t place = RunPlaceOf(n);
    return static_cast<uint32_t>(place) < static_cast<uint32_t>(firstRunCapacity) ? cellBlocks->Cells() + place
                                                                                  : nullptr;
  }
  // The cell an instance made for slot `n` at its place in the first run;
  // null when it is not there.
  [[gnu::always_inline]] RValue* FirstRunCell(int32_t n) const {
    RValue* cell = FirstRunPlace(n);
    return cell != nullptr && cell->kind != PROPERTY_FREE_CELL_KIND ? cell : nullptr;
  }
  // The cell at slot `n`'s place in any of an instance's runs, taken or free;
  // null when the slot has no place yet or its later run is not made. A
  // place past the first run is reached from the same place look-up, before
  // the hash is asked.
  [[gnu::always_inline]] RValue* RunPlace(int32_t n) const {
    const int32_t place = RunPlaceOf(n);
    if (static_cast<uint32_t>(place) < static_cast<uint32_t>(firstRunCapacity)) return cellBlocks->Cells() + place;
    return place >= 0 ? LaterRunPlace(static_cast<uint32_t>(place - firstRunCapacity)) : nullptr;
  }
  // The cell an instance made for slot `n` in its runs; null when it is not
  // there.
  [[gnu::always_inline]] RValue* RunCell(int32_t n) const {
    RValue* cell = RunPlace(n);
    return cell != nullptr && cell->kind != PROPERTY_FREE_CELL_KIND ? cell : nullptr;
  }
  // An instance's layout from now on; one that holds cells keeps the layout
  // they were placed by (an instance that changes object or takes another's
  // values), since its reads trust a taken cell at a place to be the one.
  void UseLayout(PropertyLayout* next) {
    if (cellBlocks == nullptr) layout = next;
  }
  // The cell the hash holds for slot `n` (a cell of the runs or one from
  // elsewhere); null when there is none yet.
  RValue* HashedCell(int32_t n) const;

 private:
  // The cell `past` places past the first run, in the later run holding it;
  // null while that run is not made. Out of line: the inline look-up of the
  // first run stays as short as every access needs it.
  RValue* LaterRunPlace(uint32_t past) const;
  RValue* PrepareSet(const char* name);
  void ReleaseCell(RValue* cell) const;
  void FreeCellBlocks();
};

// A method value of the object-script runtime: deleted, never pooled.
struct CScriptRef : ZRObjectBase {
  CScriptRef();
  ~CScriptRef() override;

  int32_t wordA = 0;
  int32_t wordB = 0;
  RValue valueA;
  RValue valueB;
  int32_t wordC = 0;
  int32_t wordD = 0;
  int32_t wordE = 0;
  // A function of the object-script runtime (which sets it): such an object
  // is callable, and its kind is named "method".
  bool isFunction = false;
};
// Whether `object` is a function of the object-script runtime.
bool ObjectBase_IsFunction(const ZRObjectBase* object);
// Whether `value` refers to such a function.
bool RValue_IsFunction(const RValue* value);

// Releases what a property value holds (strings, arrays, owned pointers).
void ObjectBase_ReleaseValue(RValue* value);
// Marks the object a value refers to (kinds object and accessor).
void GC_MarkValue(const RValue* value, uint32_t* bitmap, int32_t bitCount);

// ---------------------------------------------------------------------------
// Allocation and the free-object pool

ZRObjectBase* ZRObjectBase_Alloc(int32_t slotCount, uint32_t defaultSlotKind, bool allocateSlots);
void ZRObjectBase_Free(ZRObjectBase* object);
void ZRObjectBase_FreePool();
int32_t ZRObjectBase_PoolCount();
// Slot n of an object, as GetSlot gives it. Inline, for every variable read
// and write of running code: a cell of the value array, or a cell already
// made (an instance's variables: its runs, else the hash). A slot past the
// array or not yet made takes GetSlot, which grows or adds it.
[[gnu::always_inline]] inline RValue* ZRObjectBase_SlotRef(ZRObjectBase* object, int32_t n) {
  if (object->slots != nullptr) {
    if (n < object->slotCapacity) return &object->slots[n];
  } else if (RValue* cell = object->RunCell(n)) {
    return cell;
  } else if (RValue* cell = object->HashedCell(n)) {
    return cell;
  }
  return object->GetSlot(n);
}

// ---------------------------------------------------------------------------
// The global object table; an object's index is its bit in the mark bitmap.

struct ObjectTable {
  ZRObjectBase** entries = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t hint = 0;
};
inline constexpr int32_t OBJECT_TABLE_START_CAPACITY = 128;

ObjectTable& ObjectTable_Get();
void ObjectTable_Register(ZRObjectBase* object);
void ObjectTable_Unregister(ZRObjectBase* object);
// Frees the table's array (every object must be gone).
void ObjectTable_Reset();
// Releases every registered object but the instances (their rooms delete
// them) through ZRObjectBase_Free, without calling "dispose" methods
// (object-script shut-down).
void ObjectTable_FreeAll();

// ---------------------------------------------------------------------------
// Object-script runtime: its switch and the services this layer asks of it.

// One member of an object for JSON (see jsonMembers below).
using ObjectJsonMember = void (*)(void* context, const char* name, const RValue* value);

#define OBJECT_SCRIPT_PORTS(PORT)                                                                                    \
  /* Calls `function` with `self` as this and no arguments. */                                                       \
  PORT(callWithSelf, nullptr, void(ZRObjectBase * self, RValue * function))                                          \
  /* Calls `function` with `self` as this and `argc` arguments into `result` */                                      \
  /* (script_execute of a function value). */                                                                        \
  PORT(callFunction, nullptr, void(ZRObjectBase * self, RValue * result, RValue * function, int argc, RValue* args)) \
  /* Accessor objects kept in global slots. */                                                                       \
  PORT(accessorGet, nullptr, bool(ZRObjectBase * scope, RValue * slot, RValue * result))                             \
  PORT(accessorSet, nullptr, bool(ZRObjectBase * scope, const RValue* value, RValue* slot))                          \
  /* A new instance: the runtime gives it its builtin variables as properties. */                                    \
  PORT(instanceMade, nullptr, void(ZRObjectBase * instance))                                                         \
  /* An object's text: its "toString" property called on it without arguments */                                     \
  /* when callable, the result left in `result` (raw storage); false: none. */                                       \
  /* Unbound, an object prints nothing (a null object prints "null"). */                                             \
  PORT(objectToString, nullptr, bool(ZRObjectBase * object, RValue * result))                                        \
  /* What JSON writes of an object: `member` is called for each member in */                                         \
  /* order, with a null name for an array's element and a null value for a */                                        \
  /* hole; gives true for an array. Unbound, objects are written as null. */                                         \
  PORT(jsonMembers, nullptr, bool(ZRObjectBase * object, ObjectJsonMember member, void* context))

struct ObjectScriptHooks {
  OBJECT_SCRIPT_PORTS(VESK_PORT_MEMBER)
  // The two process-wide roots of the runtime (null when absent).
  ZRObjectBase* roots[2] = {nullptr, nullptr};
};
ObjectScriptHooks& ObjectScript_Hooks();
bool ObjectScript_Enabled();
void ObjectScript_SetEnabled(bool enabled);

// VM tracing: new objects record their creation call stack.
void ObjectBase_SetTracing(bool enabled);
bool ObjectBase_Tracing();

// The collector's pass counter; objects made now carry it as their stamps.
uint32_t& ObjectGC_Counter();
// Objects marked in the current pass.
int32_t& ObjectGC_MarkedCount();

// ---------------------------------------------------------------------------
// The this-stack
//
// The this-stack: the objects that object-script code currently runs on, for
// property writes and the collector. Outside object-script mode pushes do
// nothing.

struct ZRObjectBase;

void ThisStack_Push(ZRObjectBase* object);
void ThisStack_Pop();
inline void ThisStack_PopThunk() { ThisStack_Pop(); }
// The last pushed object, null when empty.
ZRObjectBase* ThisStack_Top();
int32_t ThisStack_Count();
// Entry `index` from the bottom; null outside the stack.
ZRObjectBase* ThisStack_At(int32_t index);
// The interpreter's form: pushes `object` and hands back `passThrough`.
void* ThisStack_PushPass(void* passThrough, ZRObjectBase* object);
// Empties the stack and frees its array (shut-down, tests).
void ThisStack_Reset();

// Pushes on construction, pops on every exit.
class ThisStackScope {
 public:
  explicit ThisStackScope(ZRObjectBase* object) : pushed_(ThisStack_Count()) {
    ThisStack_Push(object);
    pushed_ = ThisStack_Count() != pushed_;
  }
  ~ThisStackScope() {
    if (pushed_) ThisStack_Pop();
  }
  ThisStackScope(const ThisStackScope&) = delete;
  ThisStackScope& operator=(const ThisStackScope&) = delete;

 private:
  int32_t pushed_;
};

// ---------------------------------------------------------------------------
// The collector
//
// The object collector: in object-script mode, finds the objects of the
// object table that nothing reachable refers to and releases them.

// Root markers of other areas, called in this order after the global object:
// the room's active and deactivated instances, then (under the
// data-structure lock, which the marker takes) every data structure.
#define COLLECTOR_PORTS(PORT)                                             \
  PORT(markInstances, nullptr, void(uint32_t * bitmap, int32_t bitCount)) \
  PORT(markDataStructures, nullptr, void(uint32_t * bitmap, int32_t bitCount))

struct ObjectGCRoots {
  COLLECTOR_PORTS(VESK_PORT_MEMBER)
};
ObjectGCRoots& ObjectGC_Roots();

// One collection; does nothing outside object-script mode. Always false.
bool ObjectGC_Collect();
