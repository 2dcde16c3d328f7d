#include "core/program/objects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/value.h"
#include "core/program/calls.h"
#include "core/value/memory.h"
#include "property_pool.h"
#include "core/program/variables.h"

namespace {

ObjectTable g_objectTable;
ZRObjectBase* g_freePool = nullptr;
int32_t g_freePoolCount = 0;
bool g_objectScript = false;
bool g_tracing = false;
bool g_freeingAll = false;  // the table's reset: no "dispose" calls
uint32_t g_gcCounter = 0;
int32_t g_gcMarked = 0;

constexpr int32_t kPropertyHashCapacity = 8;
constexpr int32_t kFirstBlockCells = 8;
constexpr int32_t kLargestFirstBlockCells = 1024;

// The cells of an instance's first run, made with its first variable: the
// places its object has given out (that one's among them) or the variables
// its object's code names, whichever is more, and an eighth more for those
// its object's instances make later (a remote player's labels and hat, made
// at its first draw, after a crowd of them was made): at least 8, at most
// 1024. Every read of a place past the first run takes one more look-up.
int32_t FirstRunCells(const PropertyLayout& layout) {
  const int32_t expected = std::max(layout.count, layout.named);
  return std::clamp(expected + expected / 8, kFirstBlockCells, kLargestFirstBlockCells);
}

bool RunHolds(PropertyBlock* run, const RValue* cell) {
  const auto first = reinterpret_cast<uintptr_t>(run->Cells());
  const auto at = reinterpret_cast<uintptr_t>(cell);
  return at >= first && at < first + sizeof(RValue) * static_cast<size_t>(run->capacity);
}

// A run of `capacity` cells, every one free.
PropertyBlock* NewRun(int32_t capacity) {
  auto* run = static_cast<PropertyBlock*>(MEM_ALLOC(PropertyBlock::Bytes(capacity)));
  *run = PropertyBlock{nullptr, 0, capacity};
  for (int32_t i = 0; i < capacity; ++i) run->Cells()[i] = RValue{{0}, 0, PROPERTY_FREE_CELL_KIND};
  return run;
}

// The later run of `first` holding span `k`, made (and listed) when missing.
PropertyBlock* LaterRun(PropertyBlock* first, int32_t k) {
  if (k >= first->laterCount) {
    const int32_t count = std::max(k + 1, first->laterCount * 2);
    first->later =
        static_cast<PropertyBlock**>(MEM_REALLOC(first->later, sizeof(PropertyBlock*) * static_cast<size_t>(count)));
    std::fill(first->later + first->laterCount, first->later + count, nullptr);
    first->laterCount = count;
  }
  if (first->later[k] == nullptr) first->later[k] = NewRun(PROPERTY_LATER_RUN_CELLS);
  return first->later[k];
}

// The chain of running units as text, outermost last.
char* CallStackText() {
  std::string text;
  for (const StackTraceRecord* r = CallStack_Head(); r != nullptr; r = r->next) {
    text += r->name != nullptr ? r->name : "";
    text += '\n';
  }
  return VM_StringCopy(text.c_str());
}

void FillSlotKinds(RValue* slots, int32_t count, uint32_t kind) {
  for (int32_t i = 0; i < count; ++i) {
    slots[i].i64 = 0;
    slots[i].flags = 0;
    slots[i].kind = kind;
  }
}

// A counted copy for a property: references are taken on strings and arrays,
// bit-for-bit kinds are copied, any other kind keeps only kind and flags.
void CopyProperty(RValue* dst, const RValue* src) {
  switch (src->Kind()) {
    case VALUE_STRING:
    case VALUE_ARRAY: RValue_CopyConstruct(dst, src); return;
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_PTR:
    case VALUE_ITERATOR:
    case VALUE_INT64:
    case VALUE_REAL:
    case VALUE_BOOL: dst->i64 = src->i64; break;
    default: dst->i64 = 0; break;
  }
  dst->kind = src->kind;
  // An owned pointer has one owner: the copy borrows it.
  dst->flags = src->Kind() == VALUE_PTR ? (src->flags & ~VALUE_FLAG_OWNED) : src->flags;
}

}  // namespace

static_assert(sizeof(PropertyBlock) % 16 == 0, "the keys and cells follow the header aligned");

int32_t PropertyLayout::PlaceOf(int32_t n) {
  const auto at = static_cast<size_t>(n);
  if (at >= places.size()) places.resize(std::max(at + 1, places.size() * 2), -1);
  if (places[at] < 0) places[at] = count++;
  return places[at];
}

PropertyLayout* PropertyLayout_Of(int32_t objectIndex) {
  if (objectIndex < 0) return nullptr;
  // Kept for the process: instances may outlive their object's record.
  static auto* layouts = new std::vector<PropertyLayout*>();
  if (static_cast<size_t>(objectIndex) >= layouts->size()) layouts->resize(static_cast<size_t>(objectIndex) + 1);
  PropertyLayout*& layout = (*layouts)[static_cast<size_t>(objectIndex)];
  if (layout == nullptr) layout = new PropertyLayout();
  return layout;
}

// ---------------------------------------------------------------------------
// Switches and counters

ObjectScriptHooks& ObjectScript_Hooks() {
  static ObjectScriptHooks hooks;
  return hooks;
}
bool ObjectScript_Enabled() { return g_objectScript; }
void ObjectScript_SetEnabled(bool enabled) { g_objectScript = enabled; }
void ObjectBase_SetTracing(bool enabled) { g_tracing = enabled; }
bool ObjectBase_Tracing() { return g_tracing; }
uint32_t& ObjectGC_Counter() { return g_gcCounter; }
int32_t& ObjectGC_MarkedCount() { return g_gcMarked; }

// ---------------------------------------------------------------------------
// Values

void ObjectBase_ReleaseValue(RValue* value) {
  if (value->HoldsReference()) RValue_Free(value);
}

void GC_MarkValue(const RValue* value, uint32_t* bitmap, int32_t bitCount) {
  const uint32_t kind = value->Kind();
  if ((kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && value->obj != nullptr) {
    value->obj->Mark(bitmap, bitCount);
  }
}

// ---------------------------------------------------------------------------
// The object record

ZRObjectBase::ZRObjectBase(int32_t slotCount, uint32_t defaultSlotKind)
    : slotCount(slotCount),
      flags(OBJECT_FLAG_EXTENSIBLE),
      slotCapacity(slotCount),
      markStamp(g_gcCounter),
      generation(0),
      creationStamp(g_gcCounter),
      objectTableIndex(-1),
      kind(OBJECT_KIND_PLAIN),
      defaultSlotKind(defaultSlotKind) {
  if (g_tracing) creation = new CreationTrace{VM_StringCopy(""), CallStackText()};
}

ZRObjectBase::~ZRObjectBase() {
  ReleaseProperties();
  if (creation != nullptr) {
    MEM_FREE(creation->backtrace);
    MEM_FREE(creation->callStack);
    delete creation;
  }
  prototype = nullptr;
}

void ZRObjectBase::ReleaseProperties() {
  DropPropertyHash();
  if (slots != nullptr) {
    for (int32_t i = 0; i < slotCapacity; ++i) ObjectBase_ReleaseValue(&slots[i]);
    MEM_FREE(slots);
    slots = nullptr;
  }
  MEM_FREE(scriptBlockA);
  MEM_FREE(scriptBlockB);
  scriptBlockA = nullptr;
  scriptBlockB = nullptr;
}

PropertyHash& ZRObjectBase::EnsurePropertyHash(int32_t capacity) {
  if (propertyHash == nullptr) propertyHash = new PropertyHash(capacity);
  return *propertyHash;
}

void ZRObjectBase::DropPropertyHash() {
  if (propertyHash == nullptr) return;
  int32_t cursor = 0;
  while (RValue** cell = propertyHash->Next(&cursor, nullptr)) ReleaseCell(*cell);
  delete propertyHash;
  propertyHash = nullptr;
  FreeCellBlocks();
}

RValue* ZRObjectBase::NewCell(int32_t index) {
  if (kind != OBJECT_KIND_INSTANCE || layout == nullptr || index < 0) return PropertyPool_Take(defaultSlotKind);
  const int32_t place = layout->PlaceOf(index);
  if (cellBlocks == nullptr) {
    cellBlocks = NewRun(FirstRunCells(*layout));
    firstRunCapacity = cellBlocks->capacity;
  }
  PropertyBlock* run = cellBlocks;
  int32_t at = place;
  if (place >= run->capacity) {
    at = place - run->capacity;
    run = LaterRun(run, at / PROPERTY_LATER_RUN_CELLS);
    at %= PROPERTY_LATER_RUN_CELLS;
  }
  RValue* cell = run->Cells() + at;
  // Never taken while the instance keeps the layout its cells follow.
  if (cell->kind != PROPERTY_FREE_CELL_KIND) return PropertyPool_Take(defaultSlotKind);
  cell->i64 = 0;
  cell->flags = 0;
  cell->kind = defaultSlotKind;
  return cell;
}

RValue* ZRObjectBase::LaterRunPlace(uint32_t past) const {
  const uint32_t k = past / PROPERTY_LATER_RUN_CELLS;
  if (k >= static_cast<uint32_t>(cellBlocks->laterCount)) return nullptr;
  PropertyBlock* run = cellBlocks->later[k];
  return run != nullptr ? run->Cells() + past % PROPERTY_LATER_RUN_CELLS : nullptr;
}

RValue* ZRObjectBase::HashedCell(int32_t n) const {
  if (propertyHash == nullptr) return nullptr;
  RValue** found = propertyHash->Find(n);
  return found != nullptr ? *found : nullptr;
}

// Releases what a hashed cell holds and gives the cell back where it came
// from: a run of the object's own (freed with the runs), the pool, or the
// general heap (the object-script runtime's reserved properties).
void ZRObjectBase::ReleaseCell(RValue* cell) const {
  ObjectBase_ReleaseValue(cell);
  if (PropertyBlock* first = cellBlocks) {
    if (RunHolds(first, cell)) return;
    for (int32_t k = 0; k < first->laterCount; ++k) {
      if (first->later[k] != nullptr && RunHolds(first->later[k], cell)) return;
    }
  }
  if (!PropertyPool_Give(cell)) MEM_FREE(cell);
}

void ZRObjectBase::FreeCellBlocks() {
  PropertyBlock* first = cellBlocks;
  if (first == nullptr) return;
  for (int32_t k = 0; k < first->laterCount; ++k) MEM_FREE(first->later[k]);
  MEM_FREE(first->later);
  MEM_FREE(first);
  cellBlocks = nullptr;
  firstRunCapacity = 0;
}

RValue* ZRObjectBase::GetSlot(int32_t index) {
  if (slots != nullptr) {
    // Names added at run time reach past the slots made at load.
    if (index >= slotCapacity) {
      int32_t grown = slotCapacity * 2 > index ? slotCapacity * 2 : index + 1;
      slots = static_cast<RValue*>(MEM_REALLOC(slots, sizeof(RValue) * static_cast<size_t>(grown)));
      if (defaultSlotKind != VALUE_UNDEFINED)
        FillSlotKinds(slots + slotCapacity, grown - slotCapacity, defaultSlotKind);
      slotCapacity = grown;
      if (slotCount < grown) slotCount = grown;
    }
    return &slots[index];
  }
  PropertyHash& hash = EnsurePropertyHash(kPropertyHashCapacity);
  if (RValue** found = hash.Find(index)) return *found;
  RValue* cell = NewCell(index);
  hash.Insert(index, cell);
  return cell;
}

RValue* ZRObjectBase::FindSlot(const char* name) {
  int32_t slot = Code_Variable_FindOnObject(this, name);
  return slot < 0 ? nullptr : GetSlot(slot);
}

RValue* ZRObjectBase::GetSlotByName(const char* name) {
  int32_t slot = Code_Variable_FindOrAdd(this, name);
  return slot < 0 ? nullptr : GetSlot(slot);
}

bool ZRObjectBase::HasProperty(const char* name) {
  int32_t slot = Code_Variable_FindOnObject(this, name);
  if (slot < 0 || propertyHash == nullptr) return false;
  RValue** found = propertyHash->Find(slot);
  return found != nullptr && (*found)->Kind() != VALUE_UNSET;
}

RValue* ZRObjectBase::PrepareSet(const char* name) {
  if (!IsExtensible()) return nullptr;
  RValue* slot = GetSlotByName(name);
  if (slot != nullptr) ObjectBase_ReleaseValue(slot);
  return slot;
}

void ZRObjectBase::AddObject(const char* name, ZRObjectBase* object, uint32_t attributes) {
  if (RValue* v = PrepareSet(name)) {
    v->obj = object;
    v->kind = VALUE_OBJECT;
    v->flags = attributes;
  }
}

void ZRObjectBase::AddBool(const char* name, bool value, uint32_t attributes) {
  if (RValue* v = PrepareSet(name)) {
    v->real = value ? 1.0 : 0.0;
    v->kind = VALUE_BOOL;
    v->flags = attributes;
  }
}

void ZRObjectBase::AddInt(const char* name, int32_t value, uint32_t attributes) {
  AddReal(name, static_cast<double>(value), attributes);
}

void ZRObjectBase::AddReal(const char* name, double value, uint32_t attributes) {
  if (RValue* v = PrepareSet(name)) {
    v->real = value;
    v->kind = VALUE_REAL;
    v->flags = attributes;
  }
}

void ZRObjectBase::AddString(const char* name, const char* text, uint32_t attributes) {
  if (RValue* v = PrepareSet(name)) {
    RValue_CreateString(v, text);
    v->flags = attributes;
  }
}

void ZRObjectBase::AddPtr(const char* name, void* pointer, uint32_t attributes) {
  if (RValue* v = PrepareSet(name)) {
    v->ptr = pointer;
    v->kind = VALUE_PTR;
    v->flags = attributes;
  }
}

void ZRObjectBase::AddValue(const char* name, const RValue* value, uint32_t attributes) {
  ThisStackScope scope(this);
  if (RValue* v = PrepareSet(name)) {
    CopyProperty(v, value);
    v->flags = attributes;
  }
}

void ZRObjectBase::CopyPropertiesFrom(const ZRObjectBase* source) {
  if (source->propertyHash == nullptr || source == this) return;
  // The new hash replaces the old one.
  DropPropertyHash();
  PropertyHash& hash = EnsurePropertyHash(source->propertyHash->Capacity());
  int32_t cursor = 0;
  int32_t key = 0;
  while (RValue** cell = source->propertyHash->Next(&cursor, &key)) {
    RValue* copy = NewCell(key);
    CopyProperty(copy, *cell);
    hash.Insert(key, copy);
  }
}

void ZRObjectBase::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (markStamp >= g_gcCounter) return;
  markStamp = g_gcCounter;
  ++g_gcMarked;
  flags &= ~OBJECT_FLAG_UNMARKED;
  if (kind == OBJECT_KIND_METHOD) {
    auto* method = static_cast<CScriptRef*>(this);
    GC_MarkValue(&method->valueA, bitmap, bitCount);
    GC_MarkValue(&method->valueB, bitmap, bitCount);
  }
  if (objectTableIndex >= 0 && objectTableIndex < bitCount) {
    bitmap[objectTableIndex >> 5] |= 1u << (objectTableIndex & 31);
  }
  if (prototype != nullptr) prototype->Mark(bitmap, bitCount);
  if (propertyHash != nullptr) {
    int32_t cursor = 0;
    while (RValue** cell = propertyHash->Next(&cursor, nullptr)) GC_MarkValue(*cell, bitmap, bitCount);
  }
  if (slots != nullptr) {
    for (int32_t i = 0; i < slotCapacity; ++i) GC_MarkValue(&slots[i], bitmap, bitCount);
  }
}

bool ObjectBase_IsFunction(const ZRObjectBase* object) {
  return object != nullptr && object->kind == OBJECT_KIND_METHOD && static_cast<const CScriptRef*>(object)->isFunction;
}

bool RValue_IsFunction(const RValue* value) {
  return value->Kind() == VALUE_OBJECT && ObjectBase_IsFunction(value->obj);
}

CScriptRef::CScriptRef() : ZRObjectBase(0, VALUE_UNSET) {
  kind = OBJECT_KIND_METHOD;
  valueA.i64 = 0;
  valueA.flags = 0;
  valueA.kind = VALUE_UNSET;
  valueB = valueA;
}

CScriptRef::~CScriptRef() {
  ObjectBase_ReleaseValue(&valueA);
  ObjectBase_ReleaseValue(&valueB);
}

// ---------------------------------------------------------------------------
// The object table

ObjectTable& ObjectTable_Get() { return g_objectTable; }

void ObjectTable_Register(ZRObjectBase* object) {
  ObjectTable& t = g_objectTable;
  if (t.entries == nullptr) {
    t.capacity = OBJECT_TABLE_START_CAPACITY;
    t.entries = static_cast<ZRObjectBase**>(MEM_ALLOC_CLEAR(sizeof(ZRObjectBase*) * t.capacity));
  }
  if (t.count >= t.capacity) {
    int32_t grown = t.capacity * 3 / 2;
    t.entries = static_cast<ZRObjectBase**>(MEM_REALLOC(t.entries, sizeof(ZRObjectBase*) * grown));
    std::memset(t.entries + t.capacity, 0, sizeof(ZRObjectBase*) * (grown - t.capacity));
    t.capacity = grown;
  }
  int32_t index = t.hint < t.capacity ? t.hint : 0;
  while (t.entries[index] != nullptr) index = index + 1 < t.capacity ? index + 1 : 0;
  t.entries[index] = object;
  object->objectTableIndex = index;
  t.hint = index;
  ++t.count;
}

void ObjectTable_Unregister(ZRObjectBase* object) {
  ObjectTable& t = g_objectTable;
  int32_t index = object->objectTableIndex;
  if (index < 0 || index >= t.capacity || t.entries[index] != object) return;
  t.entries[index] = nullptr;
  if (index < t.hint) t.hint = index;
  --t.count;
}

void ObjectTable_Reset() {
  MEM_FREE(g_objectTable.entries);
  g_objectTable = ObjectTable{};
}

void ObjectTable_FreeAll() {
  g_freeingAll = true;
  ObjectTable& t = g_objectTable;
  // Instances belong to their rooms, which delete them; pooling one here
  // would leave the pool pointing at a deleted instance.
  for (int32_t i = 0; i < t.capacity; ++i) {
    if (t.entries[i] != nullptr && t.entries[i]->kind != OBJECT_KIND_INSTANCE) ZRObjectBase_Free(t.entries[i]);
  }
  g_freeingAll = false;
}

// ---------------------------------------------------------------------------
// Allocation and release

ZRObjectBase* ZRObjectBase_Alloc(int32_t slotCount, uint32_t defaultSlotKind, bool allocateSlots) {
  ZRObjectBase* object;
  if (g_freePool != nullptr) {
    object = g_freePool;
    g_freePool = object->poolNext;
    object->poolNext = nullptr;
    --g_freePoolCount;
    // The kept slot array serves an object that wants as many slots (the
    // next call of the same script); any other gets its own array, or none.
    if (object->slots != nullptr && (!allocateSlots || object->slotCapacity != slotCount)) {
      MEM_FREE(object->slots);
      object->slots = nullptr;
      object->slotCapacity = 0;
    }
    if (object->slotCapacity < slotCount) {
      object->slotCapacity = slotCount;
      if (allocateSlots) {
        object->slots = static_cast<RValue*>(MEM_REALLOC(object->slots, sizeof(RValue) * slotCount));
      }
    }
    object->slotCount = slotCount;
    object->defaultSlotKind = defaultSlotKind;
    object->kind = OBJECT_KIND_PLAIN;
    object->flags = OBJECT_FLAG_EXTENSIBLE;
    // Slots start as a new array's would: of the default kind, or cleared.
    if (object->slots != nullptr) {
      if (defaultSlotKind != VALUE_UNDEFINED) FillSlotKinds(object->slots, object->slotCapacity, defaultSlotKind);
      else std::memset(static_cast<void*>(object->slots), 0, sizeof(RValue) * size_t(object->slotCapacity));
    }
  } else {
    object = new ZRObjectBase(slotCount, defaultSlotKind);
  }
  if (allocateSlots && object->slots == nullptr && slotCount > 0) {
    object->slots = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * slotCount));
    object->slotCapacity = slotCount;
    if (defaultSlotKind != VALUE_UNDEFINED) FillSlotKinds(object->slots, slotCount, defaultSlotKind);
  }
  ObjectTable_Register(object);
  object->generation = 0;
  object->creationStamp = g_gcCounter;
  return object;
}

void ZRObjectBase_Free(ZRObjectBase* object) {
  if (object == nullptr) return;
  ObjectTable_Unregister(object);
  if (object->kind == OBJECT_KIND_METHOD) {
    delete object;
    return;
  }
  object->objectTableIndex = -1;
  object->generation = 0;
  if (object->kind == OBJECT_KIND_PLAIN && object->slots == nullptr && g_objectScript && !g_freeingAll) {
    const ObjectScriptHooks& hooks = ObjectScript_Hooks();
    RValue* dispose = object->FindSlot("dispose");
    if (dispose != nullptr && hooks.callWithSelf != nullptr && RValue_IsFunction(dispose)) {
      RValue function;
      RValue_CopyConstruct(&function, dispose);
      hooks.callWithSelf(object, &function);
      ObjectBase_ReleaseValue(&function);
    }
  }
  object->prototype = nullptr;
  // A pooled object keeps its slot array, its values released, for the next
  // object that wants one: the locals of every interpreted script call come
  // and go through here.
  RValue* slots = object->slots;
  const int32_t capacity = object->slotCapacity;
  if (slots != nullptr) {
    for (int32_t i = 0; i < capacity; ++i) RValue_FreeToUndefined(&slots[i]);
    object->slots = nullptr;
  }
  object->ReleaseProperties();
  object->slots = slots;
  object->slotCount = 0;
  object->slotCapacity = slots != nullptr ? capacity : 0;
  object->poolNext = g_freePool;
  g_freePool = object;
  ++g_freePoolCount;
}

void ZRObjectBase_FreePool() {
  while (g_freePool != nullptr) {
    ZRObjectBase* object = g_freePool;
    g_freePool = object->poolNext;
    delete object;
  }
  g_freePoolCount = 0;
}

int32_t ZRObjectBase_PoolCount() { return g_freePoolCount; }
