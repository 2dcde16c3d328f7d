// The data-structure containers as other areas hold them: the ids (one slot
// table per kind), the value slots every container stores, and the lists,
// maps and grids behind ds_list, ds_map and ds_grid ids.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/value.h"

// ============================================================================
// Ids
//
// Data-structure ids: one slot table per kind, the id of a structure being
// its slot index. Every id is resolved through its table's Get, the one
// validating lookup of its kind.

class CDS_List;
class CDS_Map;
class CDS_Grid;
class CDS_Stack;
class CDS_Queue;
class CDS_Priority;

// Kind numbers of ds_exists.
enum DSKind : int32_t {
  DS_TYPE_MAP = 1,
  DS_TYPE_LIST = 2,
  DS_TYPE_STACK = 3,
  DS_TYPE_QUEUE = 4,
  DS_TYPE_GRID = 5,
  DS_TYPE_PRIORITY = 6,
};

template <typename T>
struct DsSlotTable {
  int32_t capacity = 0;
  T** slots = nullptr;
  int32_t count = 0;

  // The structure of a valid id, else null.
  T* Get(int64_t id) const { return (id >= 0 && id < count) ? slots[id] : nullptr; }
  bool InTable(int64_t id) const { return id >= 0 && id < count; }
  // The lowest empty slot, or a new one at the end (the array grows by 16).
  int32_t Alloc() {
    for (int32_t i = 0; i < count; ++i) {
      if (slots[i] == nullptr) return i;
    }
    if (count >= capacity) {
      MemoryManager_ReallocPtr(reinterpret_cast<void**>(&slots), size_t(count + 16) * sizeof(T*), __FILE__, __LINE__);
      capacity = count + 16;
    }
    return count++;
  }
  // Empties the slot and hands its structure to the caller (null when empty).
  T* Take(int64_t id) {
    if (!InTable(id)) return nullptr;
    T* object = slots[id];
    slots[id] = nullptr;
    return object;
  }
  void Store(int32_t id, T* object) { slots[id] = object; }
};

DsSlotTable<CDS_Map>& DS_MapTable();
DsSlotTable<CDS_List>& DS_ListTable();
DsSlotTable<CDS_Stack>& DS_StackTable();
DsSlotTable<CDS_Queue>& DS_QueueTable();
DsSlotTable<CDS_Grid>& DS_GridTable();
DsSlotTable<CDS_Priority>& DS_PriorityTable();

// The one recursive lock of maps, the map table and list and map clearing.
void DS_Lock();
void DS_Unlock();
// DS_Lock for the maker of a kept refill (DS_MapRefillKept), which replaces
// the one put off, if any, unseen: it leaves that one unapplied.
void DS_LockLeavingRefillPutOff();
// How many times the lock has been taken, by any thread: while it reads the
// same, no map has changed.
uint64_t DS_LockTakings();
struct DSLockGuard {
  DSLockGuard() { DS_Lock(); }
  ~DSLockGuard() { DS_Unlock(); }
  DSLockGuard(const DSLockGuard&) = delete;
  DSLockGuard& operator=(const DSLockGuard&) = delete;
};

int32_t DS_MapAllocSlot();
int32_t DS_ListAllocSlot();
int32_t DS_StackCreate();
int32_t DS_GridCreate(int32_t width, int32_t height);

// Destroys a map or list by id and empties its slot; false when the id names
// none. The slot is emptied before the structure goes, so a cycle of nested
// structures meets an empty slot instead of recursing.
bool DS_DestroyMapId(int64_t id);
bool DS_DestroyListId(int64_t id);
// For a value carrying a nested mark: destroys the structure it names (the map
// mark wins over the list mark); stale ids are skipped.
void DS_DestroyNested(RValue* value);

// Copies of nested structures made during one container copy, by source
// (kind, id), so a structure reached twice (or through a cycle) is copied once.
using DS_CopyMemo = std::map<std::pair<uint32_t, int64_t>, int32_t>;
// Stores in raw `dst` a copy of `src`. A marked value whose structure exists
// becomes a marked id of a new deep copy of it; a marked id that names
// nothing becomes the plain number.
void DS_CopyNestedValue(RValue* dst, const RValue* src, DS_CopyMemo* memo);

// The report of every builtin given an invalid id.
void DS_ReportBadId();

// ============================================================================
// Value slots
//
// Value slots shared by every container: storing copies, releasing, the
// data-structure precision and the nested marks.

inline constexpr uint32_t DS_MARK_MAP = KIND_MARK_MAP;
inline constexpr uint32_t DS_MARK_LIST = KIND_MARK_LIST;
inline constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

// The epsilon of every container comparison (1e-08 at start).
double DS_GetPrecision();
// Stores |precision|.
void DS_SetPrecision(double precision);

// Releases what the slot holds and stores a copy of `value`, kind word (marks
// included) and flags whole. Self-assignment is harmless.
inline void DS_SlotStore(RValue* slot, const RValue* value) { RValue_Assign(slot, value); }
// Releases and leaves the slot undefined.
inline void DS_SlotRelease(RValue* slot) { RValue_FreeToUndefined(slot); }
// Copies a stored value out for a script: the top byte of the kind word (the
// nested marks) is cleared on the copy. Inline: every find copies out.
inline void DS_CopyOutUnmarked(RValue* result, const RValue* slot) {
  RValue_Assign(result, slot);
  result->kind &= 0x00FFFFFFu;
}

// The most value slots one container holds (a list's length, a grid's
// cells): 2^26, 1 GiB of values. Growth past it is refused: `DS_SlotsAllowed`
// prints "<what>: <count> values is more than a data structure holds (<max>)"
// on the error console and gives false.
inline constexpr int64_t DS_MAX_SLOTS = int64_t(1) << 26;
bool DS_SlotsAllowed(int64_t count, const char* what);

// Grows a managed block of value slots to at least `count` slots; the new part
// reads as the real 0. Blocks never shrink.
void DS_GrowSlots(RValue** storage, int64_t count);

// A value in 0 .. n-1 from the runner's generator (n >= 1).
int32_t DS_RandomInt(int32_t n);

// How the collector visits the values a container holds.
using DS_MarkFunction = void (*)(RValue* value, void* context);

// The order sorts use: numbers, then strings, then every other kind; inside
// numbers and inside strings the value comparison (with the precision), inside
// the rest kind then payload. Unlike the bare comparison it orders every pair
// of kinds one way, so a mixed list has one sorted order.
int DS_SortOrder(const RValue* a, const RValue* b);

// Stable sort of `count` items with a caller's "a before b" test. A merge
// sort: safe with any test (it never reads outside the range, whatever the
// test answers), O(n log n), and equal items keep their order.
void DS_StableSort(int32_t* items, int32_t count, bool (*before)(int32_t a, int32_t b, void* context), void* context);
// The same sort with the test inlined, over items of any copyable kind: the
// same merges, so the same order.
template <typename Item, typename Before>
void DS_StableSortBy(Item* items, int32_t count, Before before) {
  if (count < 2) return;
  std::vector<Item> scratch(static_cast<size_t>(count));
  Item* from = items;
  Item* to = scratch.data();
  // Short runs by insertion first, then bottom-up merges.
  constexpr int32_t kRun = 16;
  for (int32_t start = 0; start < count; start += kRun) {
    const int32_t end = start + kRun < count ? start + kRun : count;
    for (int32_t i = start + 1; i < end; ++i) {
      const Item item = from[i];
      int32_t j = i;
      while (j > start && before(item, from[j - 1])) {
        from[j] = from[j - 1];
        --j;
      }
      from[j] = item;
    }
  }
  for (int32_t width = kRun; width < count; width *= 2) {
    for (int32_t lo = 0; lo < count; lo += 2 * width) {
      const int32_t mid = lo + width < count ? lo + width : count;
      const int32_t hi = lo + 2 * width < count ? lo + 2 * width : count;
      int32_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) to[k++] = before(from[j], from[i]) ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    Item* swap = from;
    from = to;
    to = swap;
  }
  if (from != items) std::copy(from, from + count, items);
}

// ============================================================================
// Lists
//
// CDS_List: the growable array of script values behind a ds_list id.

class CDS_List {
 public:
  CDS_List() = default;
  virtual ~CDS_List();
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;

  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  // The slot at `index`, null outside 0 .. count-1. The caller copies out.
  RValue* GetItem(int index) const { return (index >= 0 && index < m_count) ? &m_storage[index] : nullptr; }
  void Add(const RValue* value);
  void Insert(int index, const RValue* value);
  // Grows the list when index >= count; `old` (when given) receives the
  // slot's previous value first.
  void Set(int index, const RValue* value, RValue* old = nullptr);
  void Replace(int index, const RValue* value);
  void Delete(int index);
  int FindIndex(const RValue* value) const;
  void Sort(bool ascending);
  void Shuffle();
  // Empties the list, destroying the nested maps and lists its marked values
  // own; capacity and storage stay.
  void Clear();
  // A copy of `source` (null: Clear). Nested structures are copied too, so
  // each list owns its own (see DS_CopyNestedValue).
  void Assign(const CDS_List* source);
  // As Assign, with copies already made in this pass (the copy builtins
  // record source id -> destination id, so a cycle through the source comes
  // back to the destination).
  void AssignWithMemo(const CDS_List* source, DS_CopyMemo* memo);
  void Mark(DS_MarkFunction mark, void* context);

  // Text form: a new text; FromText gives false for a refused text.
  std::string ToText() const;
  bool FromText(const char* text, bool legacy);

  int m_count = 0;
  int m_capacity = 0;
  RValue* m_storage = nullptr;
  // Set while Clear runs (see CDS_Map::m_clearing).
  bool m_clearing = false;

 private:
  void GrowTo(int capacity);
  void SortReals(bool ascending, double epsilon);
};

// ============================================================================
// Maps
//
// CDS_Map: the key/value container behind a ds_map id. A chained hash table
// of a fixed bucket count; iteration runs over buckets 0 .. count-1 and, inside
// a bucket, in the order the entries were added. That order is what scripts
// walking a map see, and is kept exactly.

struct CDS_MapEntry {
  RValue key;
  RValue value;
};

class CDS_Map {
 public:
  static constexpr int32_t kDefaultBuckets = 256;
  // Bucket counts below 1 take the default; counts above kMaxBuckets are cut.
  static constexpr int32_t kMaxBuckets = 1 << 20;
  // Refill replaces values in place for at most this many pairs.
  static constexpr int32_t kRefillInPlaceMost = 16;

  explicit CDS_Map(int32_t buckets = kDefaultBuckets);
  ~CDS_Map();
  CDS_Map(const CDS_Map&) = delete;
  CDS_Map& operator=(const CDS_Map&) = delete;

  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  int32_t BucketCount() const { return m_bucketCount; }
  // A number no other map of the run was made with: the holder of a map's
  // id tells its own map from one made since under the same id.
  uint64_t Serial() const { return m_serial; }

  CDS_MapEntry* Find(const RValue* key) const;
  // The same, for a reader that guesses the key was pair `near` of the last
  // refill (it reads the pairs in the order they were filled): a right
  // guess is the first record looked at.
  CDS_MapEntry* Find(const RValue* key, int32_t near) const;
  // The entries of the last refill's first `count` pairs, in fill order,
  // when `keys` are the very key strings that refill was given, in its
  // order, and the map holds its entries as it left them: a reader of the
  // networking map asking for the poll's pairs in the poll's order then
  // reads them straight, neither hashing nor searching. The values are the
  // entries' own, so every write to them since is seen. Null otherwise.
  CDS_MapEntry* const* RefilledInOrder(int32_t count, const RValue* const* keys) const;
  bool Exists(const RValue* key) const { return Find(key) != nullptr; }
  bool Add(const RValue* key, const RValue* value);
  // A string key with a string value (text given) or the real.
  bool AddPair(const char* keyText, double real, const char* valueText);
  void Set(const RValue* key, const RValue* value, RValue* old = nullptr);
  bool Replace(const RValue* key, const RValue* value);
  bool Delete(const RValue* key);

  RValue* FindFirst() const;
  RValue* FindLast() const;
  RValue* FindNext(const RValue* key) const;
  RValue* FindPrevious(const RValue* key) const;

  // Removes every entry, destroying the nested structures marked values own.
  void Clear();
  // Leaves the map as Clear and then Add of each pair in turn would. When it
  // holds just these keys already, where that would put them (the same
  // refill before), and no value owns a nested structure, only the values
  // are replaced: an event map refilled for every message makes no entry.
  // The caller holds the structures' lock (the poll's refill takes it once
  // for the map's check and the refill).
  void Refill(int32_t count, const RValue* keys, const RValue* values);
  // A copy of `source`: this map's entries are dropped (nested structures
  // left alone), then each source entry is copied in source order, nested
  // structures deep-copied so that each map owns its own.
  void Assign(const CDS_Map* source);
  void AssignWithMemo(const CDS_Map* source, DS_CopyMemo* memo);
  void Mark(DS_MarkFunction mark, void* context);

  // Calls fn(entry) for every entry in iteration order.
  template <typename F>
  void ForEach(F&& fn) const {
    for (int32_t b = 0; b < m_bucketCount; ++b) {
      const Bucket& bucket = m_buckets[b];
      for (int32_t i = 0; i < bucket.count; ++i) fn(bucket.items[i].entry);
    }
  }

  std::string ToText() const;
  bool FromText(const char* text);

 private:
  struct Item {
    uint32_t hash;
    CDS_MapEntry* entry;
  };
  // The entries of one bucket in the order they were added, with their hashes
  // side by side so a look-up scans one small contiguous array.
  struct Bucket {
    Item* items;
    int32_t count;
    int32_t capacity;
  };
  struct Position {
    int32_t bucket;
    int32_t index;
  };

  void Append(uint32_t hash, CDS_MapEntry* entry);
  // Whether the map holds just `keys` at the places adding them in order to
  // an empty map gives, with no nested structure in their values; the
  // entries in key order when it does.
  bool HoldsInFillOrder(int32_t count, const RValue* keys, CDS_MapEntry** entries) const;
  bool Locate(const RValue* key, Position* at) const;
  bool LocateHashed(const RValue* key, uint32_t hash, Position* at) const;
  CDS_MapEntry* FindHashed(const RValue* key, uint32_t hash) const;
  void AppendHashed(const RValue* key, const RValue* value, uint32_t hash);
  // Position of the first entry in iteration order whose key compares equal
  // to `key` (given key first).
  bool LocateInOrder(const RValue* key, Position* at) const;
  void FreeEntries(bool destroyNested);
  // Calls fn(bucket) for every bucket that ever held an entry, in bucket order.
  template <typename F>
  void ForEachUsedBucket(F&& fn);

 public:
  // Adds without the duplicate test (the old map text inserts as read).
  void AppendUnchecked(const RValue* key, const RValue* value);

  Bucket* m_buckets = nullptr;
  int32_t m_mask = 0;
  int32_t m_count = 0;
  int32_t m_bucketCount = 0;
  // One bit for each bucket that ever held an entry (its items stay
  // allocated), bucket b at bit b % 64 of word b / 64: emptying a map of a
  // few keys among many buckets (the networking map, emptied for every
  // message) reads only those, in bucket order, and a first entry in a
  // bucket costs one bit.
  std::vector<uint64_t> m_usedBuckets;
  // Set while Clear runs: nested destruction that comes back to this map
  // through a cycle leaves it to the running Clear.
  bool m_clearing = false;

 private:
  // Counts every change of which entries the map holds, where, or of their
  // keys: an entry added, deleted or freed, a key stored over, the buckets
  // replaced by a copy.
  uint64_t m_shape = 0;
  static uint64_t NextSerial();
  const uint64_t m_serial = NextSerial();
  // The entries the last refill left, in key order, and the shape then: a
  // refill with the very same key strings while the shape stands replaces
  // those values without looking the keys up. Made by the first refill.
  struct RefillMemo {
    uint64_t shape = 0;
    int32_t count = 0;
    CDS_MapEntry* entries[kRefillInPlaceMost] = {};
    // Each entry's key string record, side by side: a find by record reads
    // these alone. A refill with a key of another kind is not kept (its
    // count is -1), so each of the first `count` records is a string's.
    const StringRef* keyRecords[kRefillInPlaceMost] = {};
  };
  std::unique_ptr<RefillMemo> m_refill;
  bool RefillsAsBefore(int32_t count, const RValue* keys) const;
  // The entry the last refill left under the very string record `key`
  // holds, while the shape stands: a reader holding the filler's shared key
  // (the networking event's) neither hashes it nor scans a bucket. Null
  // when there is none, and then the key is looked up. The records are
  // looked at from pair `near` on, round to the first.
  CDS_MapEntry* RefilledUnder(const RValue* key, int32_t near) const;
};

// Refills map `id`, `map`, as CDS_Map::Refill does (the caller holds the
// lock), and keeps the pairs on the calling thread: `keys` are distinct
// strings and `values` carry no nested mark, and the caller writes both only
// with the lock held and leaves them as they are until its next refill
// kept. Until anybody takes the lock again no map changes, so
// DS_MapFindValues on that thread answers a find of the refill's own key
// records, in its order, from the pairs without taking the lock: each
// message's networking map is read with no taking of it. The refill itself
// waits for the calling thread's next taking of the lock (or its end),
// which applies it before anything else: a map refilled for every message
// and read only through its pairs is never written at all. Such a map is
// read on the calling thread alone; another thread's takings leave the
// refill put off (copying the pairs there would count their texts'
// references from two threads at once).
void DS_MapRefillKept(int32_t id, CDS_Map* map, int32_t count, const RValue* keys, const RValue* values);
// DS_MapFindValues from the kept refill: false unless `map` is its id as a
// real, the lock untaken since and `keys` its first key records in order
// (some of `results` may be written then).
bool DS_MapFindKept(const RValue* map, int32_t count, const RValue* const* keys, RValue* results);

// ============================================================================
// Grids
//
// CDS_Grid: the two-dimensional array of script values behind a ds_grid id.
// Cell (x, y) is slot x + y * width; area walks go x outer, y inner.

enum DSGridOp : int { DSGRID_SET = 1, DSGRID_ADD = 2, DSGRID_MULTIPLY = 3 };

// A clipped range of cell indices; empty when first > last.
struct DSGridRange {
  int32_t first;
  int32_t last;
};

class CDS_Grid {
 public:
  CDS_Grid(int32_t width, int32_t height) { SetSize(width, height); }
  ~CDS_Grid() { Free(); }
  CDS_Grid(const CDS_Grid&) = delete;
  CDS_Grid& operator=(const CDS_Grid&) = delete;

  // Releases every cell; then w x h cells of the real 0 (none when either is 0
  // or negative).
  void SetSize(int32_t w, int32_t h);
  void Free() { SetSize(0, 0); }
  void Resize(int32_t w, int32_t h);
  void Assign(const CDS_Grid* source);
  void ClearTo(const RValue* value);
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  RValue* Cell(int32_t x, int32_t y) const { return &m_cells[int64_t(x) + int64_t(y) * m_width]; }

  // Prints the out-of-bounds line naming `gridId` for a cell outside.
  void ApplyAt(int32_t gridId, int op, int32_t x, int32_t y, const RValue* value);
  void ApplyRegion(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
  void ApplyDisk(int op, double xm, double ym, double r, const RValue* value);
  void ApplyGridRegion(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xpos,
                       int32_t ypos);
  void Sort(int32_t column, int direction);
  void Shuffle();
  void Mark(DS_MarkFunction mark, void* context);

  // Queries over a rectangle or a disk (results as the builtins give them).
  void GetSum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetMean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void GetMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  void ValueExists(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
  void ValueX(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
  void ValueY(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
  void GetDiskSum(RValue* result, double xm, double ym, double r) const;
  void GetDiskMean(RValue* result, double xm, double ym, double r) const;
  void GetDiskMax(RValue* result, double xm, double ym, double r) const;
  void GetDiskMin(RValue* result, double xm, double ym, double r) const;
  void DiskValueExists(RValue* result, double xm, double ym, double r, const RValue* value) const;
  void DiskValueX(RValue* result, double xm, double ym, double r, const RValue* value) const;
  void DiskValueY(RValue* result, double xm, double ym, double r, const RValue* value) const;

  std::string ToText() const;
  bool FromText(const char* text, bool legacy);

  // Clipping shared by the operations and the queries.
  DSGridRange ClipX(int32_t a, int32_t b) const;
  DSGridRange ClipY(int32_t a, int32_t b) const;
  // The bounding box of a disk, clipped; then InDisk decides each cell.
  DSGridRange DiskX(double xm, double r) const;
  DSGridRange DiskY(double ym, double r) const;
  static bool InDisk(int32_t x, int32_t y, double xm, double ym, double r) {
    const double dx = x - xm, dy = y - ym;
    return dy * dy + dx * dx <= r * r;
  }

  RValue* m_cells = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

// Stores a copy of `value` in cell (x, y), releasing the old value. No bounds
// test: callers test.
void DSGrid_SetCell(CDS_Grid* grid, int32_t x, int32_t y, const RValue* value);
void DSGrid_ApplyOp(int op, RValue* cell, const RValue* value);

// Release mode for the grid queries' mixed-kinds warning (off at start).
void DS_SetReleaseMode(bool release);
bool DS_ReleaseMode();
